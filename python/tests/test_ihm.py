"""The deposition file from Python: Report.write_ihm writes the bytes
quorlance-report --ihm writes, anchors by residue need the structure, and
metadata that leaves a measured pair without dyes is refused."""

from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path

import pytest

import quorlance
from conftest import SOURCE_DIR
from quorlance import _core

if not _core.has_report:
    if os.environ.get("QUORLANCE_EXPECT_REPORT"):
        raise RuntimeError("the module was built without the report library")
    pytest.skip("this build has no report library", allow_module_level=True)


@pytest.fixture(scope="module")
def report_program():
    binary = os.environ.get("QUORLANCE_REPORT_BINARY")
    if not binary or not Path(binary).exists():
        pytest.skip("QUORLANCE_REPORT_BINARY does not name quorlance-report (CTest sets it)")
    return binary


@pytest.fixture
def ubiquitin(tmp_path, monkeypatch):
    shutil.copytree(SOURCE_DIR / "examples" / "ubiquitin", tmp_path, dirs_exist_ok=True)
    monkeypatch.chdir(tmp_path)
    job = quorlance.read_control("ubiquitin.inp")
    ensemble = job.run()
    ensemble.write_outputs()
    return job, ensemble


def test_the_commands_bytes_with_and_without_metadata(ubiquitin, report_program):
    job, ensemble = ubiquitin
    report = quorlance.report(job, ensemble, anchors="anchors.tsv", structure="1ubq.pdb")
    note = report.write_ihm("py.cif", fret_meta="fret_meta.tsv")
    assert "33 FRET restraints (FLR)" in note
    bare = report.write_ihm(Path("bare.cif"))
    assert "--fret-meta FILE" in bare and "_flr_" not in Path("bare.cif").read_text()
    done = subprocess.run([report_program, "--structure", "1ubq.pdb", "--anchors", "anchors.tsv", "--ihm", "cmd.cif",
                           "--fret-meta", "fret_meta.tsv", "--out", "ubiquitin", "ubiquitin.inp"],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert Path("py.cif").read_bytes() == Path("cmd.cif").read_bytes()
    assert note.replace("py.cif", "cmd.cif") in done.stdout


def test_residue_anchors_need_the_structure_and_metadata_must_cover_the_pairs(ubiquitin):
    job, ensemble = ubiquitin
    with pytest.raises(quorlance.InputError, match="label 6 is anchored to residue A 6, which needs the structure"):
        quorlance.report(job, ensemble, anchors="anchors.tsv")
    with pytest.raises(quorlance.InputError, match="has no residue A 200"):
        Path("far.tsv").write_text("6\tA\t200\n")
        quorlance.report(job, ensemble, anchors="far.tsv", structure="1ubq.pdb")
    report = quorlance.report(job, ensemble, anchors="anchors.tsv", structure="1ubq.pdb")
    meta = Path("fret_meta.tsv").read_text().replace("donor_acceptor\tAlexa488\tAlexa647\n", "")
    Path("partial.tsv").write_text(meta)
    with pytest.raises(quorlance.InputError, match="no dyes with a Forster radius for measured pair 6-20"):
        report.write_ihm("x.cif", fret_meta="partial.tsv")
    assert not Path("x.cif").exists()
    with pytest.raises(quorlance.OutputError):
        report.write_ihm("no/such/folder/x.cif")
