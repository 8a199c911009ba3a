"""examples/notebook.py runs as a script and draws its figure."""

from __future__ import annotations

import os
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR
from quorlance import _core


@pytest.mark.skipif(not _core.has_report and not os.environ.get("QUORLANCE_EXPECT_REPORT"),
                    reason="this build has no report library")
def test_the_notebook_runs_as_a_script(tmp_path):
    pytest.importorskip("matplotlib")
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "notebook.py")], cwd=tmp_path, env=env,
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    figure = tmp_path / "protease_precision.png"
    assert figure.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert "appended pairs: [(4, 43), (19, 43)]" in done.stdout
