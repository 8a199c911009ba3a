"""The module refuses what the command refuses, by the same rules; says the
run's warnings; and writes and reads the same text whatever locale the
session has set."""

from __future__ import annotations

import math
import os
import re
import shutil
import subprocess
import sys
import textwrap
from pathlib import Path

import numpy as np
import pytest

import quorlance
from conftest import SOURCE_DIR
from quorlance import _core

EXAMPLE = SOURCE_DIR / "examples" / "protease"
EXAMPLE_INPUTS = ("protease.inp", "positions.dat", "distances.dat")
LABELS = [(4, 1, 1, 12.257, 41.029, 19.831), (19, 1, 1, -10.464, 37.089, 1.318),
          (43, 1, 1, 6.614, 7.418, -17.941), (35, 0, 1), (72, 0, 1)]
PAIRS = [(19, 4, 26.0, 2.0), (4, 35, 41.0, 1.6), (4, 72, 36.6, 1.7), (19, 72, 24.3, 2.4), (35, 43, 39.4, 1.9),
         (43, 72, 30.0, 2.0)]


def copy_example(directory: Path) -> None:
    for name in EXAMPLE_INPUTS:
        shutil.copy(EXAMPLE / name, directory / name)


def test_a_decimal_comma_is_said_as_the_program_says_it(tmp_path, monkeypatch, program):
    copy_example(tmp_path)
    path = tmp_path / "distances.dat"
    lines = path.read_text().splitlines(keepends=True)
    lines[4] = lines[4].replace("41.0", "41,0")
    path.write_text("".join(lines))
    monkeypatch.chdir(tmp_path)
    said = []
    job = quorlance.read_control("protease.inp", messages=said.append)
    warning = ("distances.dat:5: warning: decimal comma in '41,0': the number is read only up to the comma, and "
               "the distance list ends there; the 23 lines below that look like distance pairs (from line 6) are "
               "not read")
    assert job.warnings == [warning]
    assert "".join(said).endswith("\n" + warning + "\n")
    assert job.n_pairs - job._input.n_appended == 2
    # The same text as the program's, up to the computation.
    status, err = program(["protease.inp"], tmp_path)
    assert status == 0
    assert err.split("\n  Creating")[0].endswith("".join(said))


def test_a_comment_ending_the_list_stays_silent(tmp_path, monkeypatch):
    copy_example(tmp_path)
    path = tmp_path / "distances.dat"
    lines = path.read_text().splitlines(keepends=True)
    path.write_text("".join(lines[:6] + ["# the rest later\n"] + lines[6:]))
    monkeypatch.chdir(tmp_path)
    said = []
    job = quorlance.read_control("protease.inp", messages=said.append)
    assert job.warnings == []
    assert "warning" not in "".join(said)


# Each refused as the command refuses its option (the same rule, named as
# the argument is named here).
REFUSED_REPORTS = {
    "cutoff=-1": (dict(cutoff=-1), "cutoff must be above 0 A"),
    "cutoff=nan": (dict(cutoff=math.nan), "cutoff needs a finite number, not nan"),
    "cutoff=complex": (dict(cutoff=1 + 2j), "cutoff must be real numbers, not complex"),
    "alpha=2": (dict(alpha=2), "alpha must lie between 0 and 1"),
    "alpha=nan": (dict(alpha=math.nan), "alpha must lie between 0 and 1"),
    "dchi2=-5": (dict(dchi2=-5), "dchi2 must not be negative"),
    "dchi2=inf": (dict(dchi2=math.inf), "dchi2 needs a finite number, not inf"),
    "reach=-1": (dict(reach=-1), "reach must be above 0 A"),
    "threads=-3": (dict(threads=-3), "threads needs a count from 1 to 1024"),
    "threads=5000": (dict(threads=5000), "threads needs a count from 1 to 1024"),
    "suggest=-1": (dict(suggest=-1), "suggest needs a count from 1 to 100000"),
    "suggest_sigma without suggest": (dict(suggest_sigma=1.0), "suggest_sigma needs suggest"),
    "suggest_sigma=0": (dict(suggest=2, suggest_sigma=0.0), "suggest_sigma must be above 0 A"),
    "suggest_range reversed": (dict(suggest=2, suggest_range=(60, 20)), "suggest_range needs 0 <= LO < HI (A)"),
    "a NaN anchor": (dict(anchors=[(4, math.nan, 0.0, 0.0)]), "anchors: row 1: the coordinates are not numbers"),
    "an anchor twice": (dict(anchors=[(4, 1.0, 0.0, 0.0), (4, 2.0, 0.0, 0.0)]),
                        "anchors: row 2: label 4 has an anchor already"),
    "an anchor of no label": (dict(anchors=[(5, 1.0, 0.0, 0.0)]),
                              "anchors: row 1: label 5 is not in the positions file"),
}


@pytest.fixture(scope="module")
def small_run():
    job = quorlance.Job(LABELS, PAIRS, n_configs=5)
    return job, job.run()


@pytest.mark.skipif(not _core.has_report, reason="this build has no report library")
@pytest.mark.parametrize("case", REFUSED_REPORTS)
def test_report_arguments_are_checked_by_the_commands_rules(case, small_run):
    job, ensemble = small_run
    arguments, message = REFUSED_REPORTS[case]
    with pytest.raises(quorlance.InputError) as refused:
        quorlance.report(job, ensemble, **arguments)
    assert str(refused.value) == message


REFUSED_JOBS = {
    "complex coordinates, columns": (
        dict(labels={"number": [4, 19, 43, 35], "known": [1, 1, 1, 0], "fit": [1, 1, 1, 1],
                     "x": np.array([12.257, -10.464, 6.614, 0.0]) + 1j, "y": [41.0, 37.0, 7.4, 0.0],
                     "z": [19.8, 1.3, -17.9, 0.0]}),
        "label coordinates must be real numbers, not complex"),
    "complex coordinates, rows": (dict(labels=[(4, 1, 1, 12.257 + 0.5j, 41.029, 19.831)] + LABELS[1:]),
                                  "label coordinates must be real numbers, not complex"),
    "complex distances": (dict(pairs={"a": [19, 4], "b": [4, 35], "distance": np.array([26.0, 41.0]) + 0j,
                                      "sigma": [2.0, 1.6]}),
                          "distances must be real numbers, not complex"),
    "label 2**63": (dict(labels=LABELS + [(2**63, 0, 1)]),
                    "label numbers must be whole numbers of at most 64 bits, not 9223372036854775808"),
    "label -2**63-1": (dict(labels=LABELS + [(-(2**63) - 1, 0, 1)]),
                       "label numbers must be whole numbers of at most 64 bits, not -9223372036854775809"),
    "label 2**40, shown whole": (dict(labels=LABELS + [(2**40, 0, 1)]),
                                 "ERROR:  Label number 1099511627776 is larger than 2147483647."),
    "a NaN anchor label coordinate": (dict(labels=[(4, 1, 1, math.nan, 41.029, 19.831)] + LABELS[1:]),
                                      "ERROR:  x-coordinate of label 4 is too large."),
}


@pytest.mark.parametrize("case", REFUSED_JOBS)
def test_arrays_the_command_would_refuse(case):
    arguments, message = REFUSED_JOBS[case]
    arguments = {"labels": LABELS, "pairs": PAIRS, **arguments}
    with pytest.raises(quorlance.InputError) as refused:
        quorlance.Job(arguments.pop("labels"), arguments.pop("pairs"), n_configs=5, **arguments)
    assert str(refused.value) == message


# ---------------------------------------------------------------------------
# A locale with a decimal comma

SCRIPT = textwrap.dedent(
    """
    import locale, sys
    import quorlance
    if sys.argv[1] == "de":
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
        assert locale.localeconv()["decimal_point"] == ",", locale.localeconv()
        assert "%.2f" % 0.5 == "0.50" and locale.str(0.5) == "0,5"
    said = []
    job = quorlance.read_control("protease.inp", messages=said.append)
    ensemble = job.run(messages=said.append)
    ensemble.write_outputs(messages=said.append)
    open("job.txt", "w").write(repr(job) + "".join(said))
    if quorlance._core.has_report:
        report = quorlance.report(job, ensemble, suggest=2)
        report.save("report")
        open("summary.txt", "w").write(report.summary())
    """
)


@pytest.fixture(scope="session")
def german_locale(tmp_path_factory):
    """A folder with de_DE.UTF-8 compiled by localedef, for LOCPATH."""
    localedef = shutil.which("localedef")
    if localedef is None:
        pytest.skip("no localedef (Debian package libc-bin) to make a German locale with")
    folder = tmp_path_factory.mktemp("locales")
    done = subprocess.run([localedef, "-i", "de_DE", "-f", "UTF-8", str(folder / "de_DE.UTF-8")],
                          capture_output=True, text=True)
    if not (folder / "de_DE.UTF-8" / "LC_NUMERIC").exists():
        pytest.skip(f"localedef could not make de_DE.UTF-8 (Debian package locales): {done.stderr.strip()}")
    return folder


def test_a_german_numeric_locale_changes_no_byte(german_locale, tmp_path):
    runs = {}
    for name in ("C", "de"):
        folder = tmp_path / name
        folder.mkdir()
        copy_example(folder)
        env = dict(os.environ, LOCPATH=str(german_locale))
        env.pop("LC_ALL", None)
        done = subprocess.run([sys.executable, "-c", SCRIPT, name], cwd=folder, env=env, capture_output=True,
                              text=True, timeout=600)
        assert done.returncode == 0, done.stderr
        runs[name] = {p.name: p.read_bytes() for p in sorted(folder.iterdir()) if p.name not in EXAMPLE_INPUTS}
    assert "protease.pdb" in runs["C"] and "job.txt" in runs["C"]
    assert list(runs["de"]) == list(runs["C"])
    for name, text in runs["C"].items():
        if name.endswith(".json"):
            # The one thing that may differ: how long the steps took.
            text, theirs = (re.sub(rb'"(timings_s":\{[^}]*\}|seconds":[0-9.e-]+)', b"", t)
                            for t in (text, runs["de"][name]))
            assert b'"alpha":0.05' in text
        else:
            theirs = runs["de"][name]
        assert theirs == text, name
