"""The report from Python: the figures of quorlance-report on the run's
files, from the ensemble in memory or from the files."""

from __future__ import annotations

import csv
import json
import math
import os
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

import quorlance
from conftest import SOURCE_DIR
from quorlance import _core

if not _core.has_report:
    if os.environ.get("QUORLANCE_EXPECT_REPORT"):
        raise RuntimeError("the module was built without the report library")
    pytest.skip("this build has no report library", allow_module_level=True)

FILES = ("models.tsv", "pairs.tsv", "clusters.tsv", "labels.tsv", "placed.pdb", "funnel.svg", "labels.svg")


def read_tsv(path: Path) -> dict[str, list[str]]:
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    return {name: [row[k] for row in rows[1:]] for k, name in enumerate(rows[0])}


def same_cell(expected: str, value) -> bool:
    """A TSV cell (rounded, NA, 0/1) against the full-precision value."""
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return expected == "NA"
    if isinstance(value, (bool, np.bool_)):
        return expected == ("1" if value else "0")
    if isinstance(value, (int, np.integer)):
        return expected == str(value)
    if isinstance(value, (float, np.floating)):
        if math.isinf(value):
            return expected == ("inf" if value > 0 else "-inf")
        decimals = len(expected.split(".")[1]) if "." in expected and "e" not in expected else None
        if decimals is None:  # %.6g
            return math.isclose(float(expected), value, rel_tol=1e-5, abs_tol=1e-300)
        return abs(float(expected) - value) <= 0.51 * 10.0**-decimals
    return expected == str(value)


@pytest.fixture(scope="module")
def report_program():
    binary = os.environ.get("QUORLANCE_REPORT_BINARY")
    if not binary or not Path(binary).exists():
        pytest.skip("QUORLANCE_REPORT_BINARY does not name quorlance-report (CTest sets it)")
    return binary


@pytest.fixture
def protease(in_case):
    in_case("protease_all_switches")
    job = quorlance.read_control("control.inp").replace(n_configs=300)
    return job, job.run()


@pytest.fixture
def command_run(in_case, tmp_path, report_program):
    """The worked example with 300 models as files, and quorlance-report's
    files and summary for them, three suggestions included."""
    in_case("protease_all_switches")
    Path("run.inp").write_text(Path("control.inp").read_text().replace("small_fluct", "run").replace("\n50 ", "\n300 "))
    job = quorlance.read_control("run.inp")
    ensemble = job.run()
    ensemble.write_pdb("run.pdb")
    done = subprocess.run([report_program, "--suggest", "3", "run.inp"], capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    return job, ensemble, done.stdout


def test_the_tables_are_the_commands(command_run, tmp_path):
    job, ensemble, _ = command_run
    rep = quorlance.report(job, ensemble, suggest=3, as_frame=False)
    for table in ("models", "pairs", "clusters", "labels", "suggest"):
        expected = read_tsv(tmp_path / f"run_{table}.tsv")
        got = getattr(rep, "suggestions" if table == "suggest" else table)
        assert list(got) == list(expected), table
        for name, cells in expected.items():
            values = got[name].tolist()
            bad = [(k, c, v) for k, (c, v) in enumerate(zip(cells, values)) if not same_cell(c, v)]
            assert not bad, (table, name, bad[:3])


def test_the_summary_and_files_are_the_commands(command_run, tmp_path, monkeypatch):
    job, _, summary = command_run
    rep = quorlance.report(job, "run.pdb", suggest=3)
    assert rep.summary() == summary
    assert summary.startswith(f"VERDICT: {rep.verdict}\n")
    (tmp_path / "py").mkdir()
    monkeypatch.chdir(tmp_path / "py")
    written = rep.save("run")
    names = [f"run_{f}" for f in FILES[:4]] + ["run_report.json"] + [f"run_{f}" for f in FILES[4:]]
    assert written == names + ["run_suggest.tsv"]
    for name in FILES + ("suggest.tsv",):
        assert (tmp_path / "py" / f"run_{name}").read_bytes() == (tmp_path / f"run_{name}").read_bytes(), name
    ours, theirs = (json.loads((d / "run_report.json").read_text()) for d in (tmp_path / "py", tmp_path))
    # Without --timings the command's JSON holds no time: the same inputs, the same bytes.
    assert "timings_s" not in theirs and "seconds" not in theirs["suggestions"]
    assert ours == theirs


def test_memory_and_file_give_the_same_report(protease):
    job, ensemble = protease
    ensemble.write_pdb("pooled.pdb")
    other = job.run(seed=1567)
    other.write_pdb("other.pdb")
    from_memory = quorlance.report(job, [ensemble, other], as_frame=False, threads=1)
    from_files = quorlance.report(job, ["pooled.pdb", Path("other.pdb")], as_frame=False)
    for table in ("models", "pairs", "clusters", "labels", "profile"):
        a, b = getattr(from_memory, table), getattr(from_files, table)
        for name in a:
            if name == "file":
                continue
            assert np.array_equal(a[name], b[name], equal_nan=a[name].dtype.kind == "f"), (table, name)
    assert np.array_equal(from_memory.placed["xyz"], from_files.placed["xyz"])
    assert from_memory.verdict == from_files.verdict
    assert len(from_memory.models["model"]) == 2 * job.n_configs


def test_the_worked_example(protease):
    job, ensemble = protease
    rep = quorlance.report(job, ensemble)
    pairs = rep.pairs
    row = pairs[(pairs["label_a"] == 19) & (pairs["label_b"] == 4)].iloc[0]
    assert (row["distance_A"], row["sigma_A"]) == (26.0, 2.0)
    assert row["known_distance_A"] == pytest.approx(29.6, abs=0.05)
    assert row["known_dev_sigma"] == pytest.approx(1.8, abs=0.05) and row["status"] == "ok"
    assert pairs["appended"].sum() == 2 and set(pairs.loc[pairs["appended"], "kind"]) == {"hard"}
    assert rep.known_hand["points"] == 3 and not rep.known_hand["decidable"]
    assert list(rep.labels.columns[:3]) == ["label", "index", "known"]
    assert sorted(rep.labels["label"]) == sorted(job.labels["number"])
    # The best model of the first cluster and of every other one of two or more.
    placed = rep.placed
    assert placed["cluster"].tolist() == [c for c, n in zip(rep.clusters["cluster"], rep.clusters["size"])
                                          if c == 1 or n >= 2]
    assert placed["xyz"].shape == (len(placed["cluster"]), job.n_labels, 3)
    assert placed["label_numbers"].tolist() == job.labels["number"].tolist()


def test_reports_refuse_what_does_not_belong(protease, in_case):
    job, ensemble = protease
    other = quorlance.Job([(1, 0, 1), (2, 0, 1), (3, 0, 1)], [(1, 2, 10.0, 1.0)], n_configs=2)
    with pytest.raises(ValueError):
        quorlance.report(other, ensemble)
    with pytest.raises(quorlance.InputError):
        quorlance.report(job, "absent.pdb")
    with pytest.raises(quorlance.InputError, match="anchors"):
        quorlance.report(job, ensemble, anchors=[(4, 1.0, 2.0)])


def test_anchors_and_the_hand(tmp_path, monkeypatch, report_program):
    # Four known labels not in one plane decide the hand; the anchors file
    # and the same anchors as rows give the same report, the command's.
    for name in ("ubiquitin.inp", "positions.dat", "distances.dat", "anchors_xyz.tsv"):
        shutil.copy(SOURCE_DIR / "examples" / "ubiquitin" / name, tmp_path / name)
    monkeypatch.chdir(tmp_path)
    job = quorlance.read_control("ubiquitin.inp")
    ensemble = job.run()
    ensemble.write_outputs()
    rows = [line.split() for line in Path("anchors_xyz.tsv").read_text().splitlines()[1:]]
    rows = [(int(r[0]), *map(float, r[1:])) for r in rows]
    from_file = quorlance.report(job, ensemble, anchors="anchors_xyz.tsv", as_frame=False)
    from_rows = quorlance.report(job, ensemble, anchors=rows, as_frame=False)
    assert from_file.known_hand["decidable"] and from_file.anchor_hand["points"] == len(rows)
    for name in ("anchor_rmsd_A", "anchor_rmsd_mirror_A"):
        assert np.array_equal(from_file.models[name], from_rows.models[name])
    done = subprocess.run([report_program, "--anchors", "anchors_xyz.tsv", "ubiquitin.inp"], capture_output=True,
                          text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert from_file.summary() == done.stdout
