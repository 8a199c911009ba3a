"""Inputs the program refuses raise InputError with the program's text,
from a control file and from arrays alike."""

from __future__ import annotations

import math

import pytest

import quorlance
from conftest import BANNER

# A small valid network to spoil one thing at a time.
LABELS = [(1, 1, 1, 0.0, 0.0, 0.0), (2, 1, 1, 30.0, 0.0, 0.0), (3, 0, 1), (4, 0, 1)]
PAIRS = [(1, 3, 25.0, 2.0), (2, 3, 20.0, 1.5), (3, 4, 15.0, 1.0), (1, 4, 28.0, 2.0)]
PARAMS = {"n_configs": 5, "threshold": 0.05, "fluctuation": False, "diffusion_steps": 100}


def spoil_label(i, row):
    return LABELS[:i] + [row] + LABELS[i + 1:]


def spoil_pair(i, row):
    return PAIRS[:i] + [row] + PAIRS[i + 1:]


BAD = {
    "negative label number": dict(labels=spoil_label(2, (-3, 0, 1))),
    "known switch not 0 or 1": dict(labels=spoil_label(2, (3, 2, 1))),
    "fit switch not 0 or 1": dict(labels=spoil_label(3, (4, 0, 5))),
    "x at 1000": dict(labels=spoil_label(1, (2, 1, 1, 1000.0, 0.0, 0.0))),
    "z below -1000": dict(labels=spoil_label(1, (2, 1, 1, 0.0, 5.0, -1500.0))),
    "400 labels": dict(labels=[(i, 0, 1) for i in range(1, 401)], pairs=[]),
    "two labels": dict(labels=LABELS[:2], pairs=[]),
    "two fit labels": dict(labels=[(1, 0, 1), (2, 0, 1), (3, 0, 0), (4, 0, 0)], pairs=[]),
    "first label undefined": dict(pairs=spoil_pair(1, (9, 3, 20.0, 1.5))),
    "second label undefined": dict(pairs=spoil_pair(3, (1, 12, 28.0, 2.0))),
    "distance below 0.001": dict(pairs=spoil_pair(2, (3, 4, 0.0005, 1.0))),
    "uncertainty not finite": dict(pairs=spoil_pair(0, (1, 3, 25.0, math.inf))),
    "2000 pairs": dict(pairs=PAIRS * 500),
    "no room for the known pairs": dict(labels=LABELS[:1] + [(k, 1, 1, float(k), 0.0, 0.0) for k in (2, 5, 6)]
                                        + LABELS[2:], pairs=PAIRS * 499 + PAIRS[:2]),
    "2001 configurations": dict(n_configs=2001),
    "no configurations": dict(n_configs=0),
    "threshold 0": dict(threshold=0.0),
    "threshold above 1": dict(threshold=1.5),
    "no diffusion steps": dict(fluctuation=True, diffusion_steps=0),
    "10001 diffusion steps": dict(fluctuation=True, diffusion_steps=10001),
}


def write_case(directory, labels, pairs, n_configs, threshold, fluctuation, diffusion_steps):
    lines = [f"{' '.join(map(str, row[:3]))}  {' '.join(repr(v) for v in row[3:])}" for row in labels]
    (directory / "positions.dat").write_text("\n".join(lines + ["0 0 0"]) + "\n")
    lines = [f"{a} {b} {d!r} {s!r}" for a, b, d, s in pairs]
    (directory / "distances.dat").write_text("\n".join(lines + ["-9999 0 0.0 0.0"]) + "\n")
    switch = "TRUE" if fluctuation else "FALSE"
    (directory / "control.inp").write_text(
        f"positions.dat !\ndistances.dat !\nout !\n{n_configs}\n{threshold!r}\n{switch}\n{diffusion_steps}\nFALSE\n"
        "FALSE\n")


@pytest.mark.parametrize("case", BAD)
def test_the_programs_message(case, tmp_path, monkeypatch, program):
    inputs = {"labels": LABELS, "pairs": PAIRS, **PARAMS, **BAD[case]}
    write_case(tmp_path, **inputs)
    status, stderr = program(["control.inp"], tmp_path)
    assert status == 1 and "ERROR" in stderr

    monkeypatch.chdir(tmp_path)
    text: list[str] = []
    with pytest.raises(quorlance.InputError) as from_file:
        quorlance.read_control("control.inp", messages=text.append)
    assert BANNER + "".join(text) + from_file.value.program_text == stderr

    with pytest.raises(quorlance.InputError) as from_arrays:
        quorlance.Job(**inputs)
    assert from_arrays.value.program_text == from_file.value.program_text
    assert str(from_arrays.value) == from_file.value.program_text.strip()
    assert isinstance(from_arrays.value, ValueError)


def test_a_seed_the_program_refuses(tmp_path, program):
    write_case(tmp_path, LABELS, PAIRS, **PARAMS)
    status, stderr = program(["--seed", "200000", "control.inp"], tmp_path)
    assert status == 1
    with pytest.raises(quorlance.InputError) as caught:
        quorlance.Job(LABELS, PAIRS, seed=200000, **PARAMS)
    assert BANNER + caught.value.program_text == stderr
    job = quorlance.Job(LABELS, PAIRS, **PARAMS)
    with pytest.raises(quorlance.InputError) as caught_at_run:
        job.run(seed=200000)
    assert caught_at_run.value.program_text == caught.value.program_text


@pytest.mark.parametrize(
    "labels, pairs, match",
    [
        ([(1, 0, 1), (2, 0, 1)] + [(3, 0)], PAIRS, "each row is"),
        ([(1.5, 0, 1), (2, 0, 1), (3, 0, 1)], [], "whole numbers"),
        ({"number": [1, 2, 3], "fit": [1, 1, 1]}, [], "no column 'known'"),
        (LABELS, [(1, 3, 25.0)], r"\(a, b, distance, sigma\)"),
        (LABELS, {"a": [1, 2], "b": [3], "distance": [1.0, 2.0], "sigma": [1.0, 1.0]}, "one value per pair"),
    ],
)
def test_malformed_tables(labels, pairs, match):
    with pytest.raises(quorlance.InputError, match=match):
        quorlance.Job(labels, pairs, n_configs=2)


def test_a_missing_control_file(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(quorlance.InputError) as caught:
        quorlance.read_control("absent.inp")
    assert str(caught.value) == "ERROR: Could not read input file absent.inp"
