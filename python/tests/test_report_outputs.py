"""Report.save writes as quorlance-report does: never through a name someone
else could have planted, every file replaced together or none, never over an
input of the report."""

from __future__ import annotations

import json
import os
import stat
import subprocess
from pathlib import Path

import pytest

import quorlance
from quorlance import _core

if not _core.has_report:
    if os.environ.get("QUORLANCE_EXPECT_REPORT"):
        raise RuntimeError("the module was built without the report library")
    pytest.skip("this build has no report library", allow_module_level=True)

SUFFIXES = ("models.tsv", "pairs.tsv", "clusters.tsv", "labels.tsv", "report.json", "placed.pdb", "funnel.svg",
            "labels.svg")


@pytest.fixture
def small_report(in_case):
    in_case("protease_all_switches")
    job = quorlance.read_control("control.inp").replace(n_configs=40)
    ensemble = job.run()
    return job, ensemble, quorlance.report(job, ensemble, as_frame=False)


@pytest.fixture(scope="module")
def report_program():
    binary = os.environ.get("QUORLANCE_REPORT_BINARY")
    if not binary or not Path(binary).exists():
        pytest.skip("QUORLANCE_REPORT_BINARY does not name quorlance-report (CTest sets it)")
    return binary


def test_planted_links_are_never_followed(small_report):
    # The temporary names of old were the target's name, ".tmp" and the
    # process id: known to anyone who may write the folder.
    *_, rep = small_report
    Path("secret").write_text("root only\n")
    os.chmod("secret", 0o600)
    planted = [f"run_{s}.tmp{os.getpid()}" for s in SUFFIXES]
    for name in planted:
        os.symlink("secret", name)
    rep.save("run")
    assert Path("secret").read_text() == "root only\n"
    assert stat.S_IMODE(os.stat("secret").st_mode) == 0o600
    for name in planted:
        assert os.readlink(name) == "secret"
    for s in SUFFIXES:
        assert not Path(f"run_{s}").is_symlink()


def test_an_output_that_is_an_input_is_refused(small_report):
    job, ensemble, _ = small_report
    ensemble.write_pdb("run_placed.pdb")
    os.symlink("run_placed.pdb", "x_models.tsv")
    rep = quorlance.report(job, "run_placed.pdb", as_frame=False)
    before = {p.name: p.read_bytes() for p in Path().iterdir() if p.is_file()}
    with pytest.raises(quorlance.OutputError, match="cannot write run_placed.pdb: it is the input file run_placed.pdb"):
        rep.save("run")
    with pytest.raises(quorlance.OutputError, match="cannot write x_models.tsv: it is the input file run_placed.pdb"):
        rep.save("x")
    assert {p.name: p.read_bytes() for p in Path().iterdir() if p.is_file()} == before


def test_a_folder_in_the_way_leaves_every_earlier_file(small_report):
    job, ensemble, rep = small_report
    rep.save("run")
    os.remove("run_report.json")
    os.mkdir("run_report.json")
    before = {p.name: p.read_bytes() for p in Path().iterdir() if p.is_file()}
    other = quorlance.report(job, ensemble, cutoff=2.0, as_frame=False)
    with pytest.raises(quorlance.OutputError, match="cannot write run_report.json: Is a directory"):
        other.save("run")
    assert {p.name: p.read_bytes() for p in Path().iterdir() if p.is_file()} == before
    assert not [p for p in Path().iterdir() if p.name.startswith(".run_")]


def test_names_that_are_not_utf8_make_files_that_decode(in_case, report_program):
    # A file name in Latin-1 ("café"): the JSON file and the page are UTF-8
    # throughout, the byte read as its Latin-1 character.
    in_case("protease_all_switches")
    done = subprocess.run([os.environ["QUORLANCE_BINARY"], "control.inp"], capture_output=True, timeout=300)
    assert done.returncode == 0, done.stderr
    name = b"caf\xe9.pdb"
    os.rename(b"small_fluct.pdb", name)
    done = subprocess.run([report_program, "--view", b"control.inp", name], capture_output=True, timeout=300)
    assert done.returncode == 0, done.stderr
    doc = json.loads(Path(os.fsdecode(b"caf\xe9_report.json")).read_bytes().decode("utf-8"))
    assert doc["inputs"]["ensembles"][0]["path"] == "caf\u00e9.pdb"
    page = Path(os.fsdecode(b"caf\xe9_view.html")).read_bytes().decode("utf-8")
    json.loads(page.split('<script type="application/json" id="view-data">')[1].split("</script>")[0])
    assert "(caf&#xE9;.pdb)" in page


def test_a_tab_in_an_ensemble_name_is_refused_by_the_command(in_case, report_program):
    in_case("protease_all_switches")
    done = subprocess.run([os.environ["QUORLANCE_BINARY"], "control.inp"], capture_output=True, timeout=300)
    assert done.returncode == 0, done.stderr
    os.rename("small_fluct.pdb", "a\tb.pdb")
    before = sorted(os.listdir())
    done = subprocess.run([report_program, "control.inp", "a\tb.pdb", "--out", "x"], capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 1
    assert 'the ensemble name "a\\tb.pdb" holds a tab or a line break' in done.stderr
    assert sorted(os.listdir()) == before
