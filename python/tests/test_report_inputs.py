"""The report refuses ensembles it cannot read as the program writes them,
from Python as from the command: the file, model and record named."""

from __future__ import annotations

import os
import re
from pathlib import Path

import pytest

import quorlance
from quorlance import _core

if not _core.has_report:
    if os.environ.get("QUORLANCE_EXPECT_REPORT"):
        raise RuntimeError("the module was built without the report library")
    pytest.skip("this build has no report library", allow_module_level=True)


@pytest.fixture
def job_and_file(in_case):
    in_case("protease_all_switches")
    job = quorlance.read_control("control.inp").replace(n_configs=20)
    job.run().write_pdb("run.pdb")
    return job, Path("run.pdb").read_text()


def with_x(text: str, model: int, record: int, x: str) -> str:
    lines = text.splitlines(keepends=True)
    start = lines.index(f"MODEL     {model:4d}\n")
    line = lines[start + record]
    lines[start + record] = line[:30] + x + line[38:]
    return "".join(lines)


@pytest.mark.parametrize("x, message", [
    ("     inf", "coordinate x is not a number (inf)"),
    ("     nan", "coordinate x is not a number (nan)"),
    ("12345678901234567890.123", "coordinate x (12345678901234567890.123) lies beyond 1e7 A"),
])
def test_bad_coordinates_are_refused(job_and_file, x, message):
    # inf used to make Report.save loop without end, nan to give a report of NA.
    job, text = job_and_file
    Path("bad.pdb").write_text(with_x(text, 3, 2, x))
    with pytest.raises(quorlance.InputError, match=re.escape("bad.pdb: model 3, record 2: " + message)):
        quorlance.report(job, "bad.pdb")


def test_files_run_together_and_one_file_twice_are_refused(job_and_file):
    job, text = job_and_file
    Path("joined.pdb").write_text(text + text)
    with pytest.raises(quorlance.InputError, match="a MODEL after the END record"):
        quorlance.report(job, "joined.pdb")
    os.symlink("run.pdb", "link.pdb")
    with pytest.raises(quorlance.InputError, match="the ensembles run.pdb and link.pdb are the same file"):
        quorlance.report(job, ["run.pdb", "link.pdb"])


def test_a_name_no_tsv_cell_can_hold_is_refused(job_and_file):
    job, text = job_and_file
    Path("a\tb.pdb").write_text(text)
    with pytest.raises(quorlance.InputError, match="holds a tab or a line break"):
        quorlance.report(job, "a\tb.pdb")
