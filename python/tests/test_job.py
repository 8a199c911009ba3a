"""Jobs from control files and from arrays: the same inputs give the same
tables and the same ensembles, whatever form the arrays come in."""

from __future__ import annotations

import numpy as np
import pytest

import quorlance
from conftest import CASES, case_control

TABLES = ("x", "y", "z", "energy")


def same_ensembles(e1: quorlance.Ensemble, e2: quorlance.Ensemble) -> None:
    assert (e1.n_models, e1.n_labels) == (e2.n_models, e2.n_labels)
    for name in TABLES:
        # Bit for bit: the same doubles, not merely close ones.
        assert np.array_equal(getattr(e1, name).view(np.int64), getattr(e2, name).view(np.int64)), name
    assert np.array_equal(e1.label_numbers, e2.label_numbers)


def arrays_job(job: quorlance.Job, labels=None, pairs=None) -> quorlance.Job:
    p = job.parameters
    return quorlance.Job(
        labels=job.labels if labels is None else labels,
        pairs=job.pairs if pairs is None else pairs,
        n_configs=p["n_configs"],
        threshold=p["threshold"],
        fluctuation=p["fluctuation"],
        diffusion_steps=p["diffusion_steps"],
        seed=job.seed,
    )


@pytest.mark.parametrize("case", CASES)
def test_control_file_and_arrays_give_the_same_ensemble(case, in_case):
    in_case(case)
    from_file = quorlance.read_control(case_control(case))
    from_arrays = arrays_job(from_file)
    # The appended pairs are dropped on the way in and appended again.
    for name, column in from_file.pairs.items():
        assert np.array_equal(column, from_arrays.pairs[name]), name
    for name, column in from_file.labels.items():
        assert np.array_equal(column, from_arrays.labels[name], equal_nan=column.dtype.kind == "f"), name
    same_ensembles(from_file.run(), from_arrays.run())


def test_numbers_typed_in_python_read_as_the_files_read_them(in_case):
    # Decimal literals must become the floats the readers make of the same
    # text, not the doubles rounded again.
    in_case("protease_all_switches")
    from_file = quorlance.read_control("control.inp")
    labels, pairs = [], []
    for line in open("positions.dat"):
        f = line.split()
        if not f or line.startswith("#") or f[0] == "0":
            continue
        known = int(f[1])
        labels.append((int(f[0]), known, int(f[2]), *(float(v) for v in f[3:6])) if known else tuple(map(int, f[:3])))
    for line in open("distances.dat"):
        f = line.split()
        if not f or line.startswith("#") or f[0] == "-9999":
            continue
        pairs.append((int(f[0]), int(f[1]), float(f[2]), float(f[3])))
    typed = arrays_job(from_file, labels=labels, pairs=pairs)
    for name in ("distance", "sigma"):
        assert np.array_equal(typed.pairs[name], from_file.pairs[name])
    same_ensembles(typed.run(), from_file.run())


def test_every_table_form_gives_the_same_job(in_case):
    in_case("repeats_and_known_60_labels")
    job = quorlance.read_control("job.inp")
    lab, par = job.labels, job.pairs
    xyz = np.stack([lab["x"], lab["y"], lab["z"]], axis=-1)
    structured = np.zeros(job.n_labels, dtype=[("number", "i4"), ("known", "?"), ("fit", "?"), ("xyz", "f8", 3)])
    structured["number"], structured["known"], structured["fit"], structured["xyz"] = (
        lab["number"], lab["known"], lab["fit"], xyz)
    listed = ~par["appended"]
    forms = {
        "dict with xyz": ({"number": lab["number"], "known": lab["known"], "fit": lab["fit"], "xyz": xyz},
                          {k: par[k][listed] for k in ("a", "b", "distance", "sigma")}),
        "structured arrays": (structured, np.rec.fromarrays([par[k][listed] for k in ("a", "b", "distance", "sigma")],
                                                            names="a,b,distance,sigma")),
        "rows": ([(n, int(k), int(f), *p) if k else (n, 0, int(f)) for n, k, f, p in
                  zip(lab["number"].tolist(), lab["known"], lab["fit"], xyz.tolist())],
                 list(zip(*(par[k][listed].tolist() for k in ("a", "b", "distance", "sigma"))))),
        "2-D pair array": (lab, np.column_stack([par[k][listed] for k in ("a", "b", "distance", "sigma")])),
        "lists, None where unknown": (
            {"label": lab["number"].tolist(), "known": lab["known"].tolist(), "fit": lab["fit"].tolist(),
             "xyz": [p if k else None for k, p in zip(lab["known"], xyz.tolist())]},
            {"label_a": par["a"].tolist(), "label_b": par["b"].tolist(), "distance": par["distance"].tolist(),
             "uncertainty": par["sigma"].tolist(), "appended": par["appended"].tolist()}),
    }
    try:
        import pandas as pd
    except ImportError:
        pass
    else:
        forms["DataFrames"] = (pd.DataFrame(lab), pd.DataFrame(par))
    for form, (labels, pairs) in forms.items():
        other = arrays_job(job, labels=labels, pairs=pairs)
        for name, column in job.pairs.items():
            assert np.array_equal(column, other.pairs[name]), (form, name)
        for name, column in job.labels.items():
            assert np.array_equal(column, other.labels[name], equal_nan=column.dtype.kind == "f"), (form, name)


def test_a_job_reports_its_inputs(in_case):
    in_case("protease_all_switches")
    job = quorlance.read_control("control.inp")
    assert job.parameters == {
        "n_configs": 50, "threshold": 0.05, "fluctuation": True, "diffusion_steps": 100, "mirror": True,
        "scene": True, "control_path": "control.inp", "positions_path": "positions.dat",
        "distances_path": "distances.dat", "output_path": "small_fluct.pdb", "seed": 1566,
    }
    assert job.output_paths() == {"pdb": "small_fluct.pdb", "mirror": "small_fluct_mirror.pdb",
                                  "scene": "control.pov"}
    assert job.output_paths(seed=7)["pdb"] == "small_fluct_s7.pdb"
    pairs = job.pairs
    # 25 listed pairs (4-19 among them), then 4-43 and 19-43 from the known coordinates.
    assert job.n_pairs == 27 and pairs["appended"].tolist() == [False] * 25 + [True, True]
    assert (pairs["a"][25:].tolist(), pairs["b"][25:].tolist()) == ([4, 19], [43, 43])
    assert np.all(pairs["sigma"][25:] == 0.0)
    d = np.hypot.reduce(np.array([12.257 - 6.614, 41.029 - 7.418, 19.831 + 17.941]))
    assert pairs["distance"][25] == pytest.approx(d, abs=1e-5)
    labels = job.labels
    assert np.isnan(labels["x"][~labels["known"]]).all() and labels["x"][0] == 12.257
    assert job.warnings == []


def test_warnings_and_seed(in_case):
    in_case("malformed_mirror_switch")
    job = quorlance.read_control("control.inp")
    # A switch word that is neither TRUE nor FALSE writes the mirror file.
    assert job.warnings == ["Fatal error: Found no BOOL-Var in this line: yes"] and job.mirror

    in_case("repeats_and_known_60_labels")
    job = quorlance.read_control("job.inp", seed=7)
    assert job.warnings == ['WARNING:  There are positions declared "known", which are not used for fitting !!']
    a, b = job.run(), job.run(seed=1566)
    assert (a.seed, b.seed) == (7, 1566)
    assert not np.array_equal(a.x, b.x)
    same_ensembles(job.replace(seed=1566).run(), b)
    assert a.job is job


def test_runs_of_one_job_are_independent(in_case):
    in_case("lac_repressor_dna_5_labels")
    job = quorlance.read_control("control.inp")
    first = job.run()
    x = first.x.copy()
    # The random stream on its own thread or not: the same numbers.
    for stream_thread in (True, False):
        same_ensembles(job.run(stream_thread=stream_thread), first)
    assert np.array_equal(first.x, x)


def test_a_runs_warnings():
    # Distances no triangle can meet, with uncertainties too small for any
    # walk to move: every label walk of the fluctuation analysis stalls.
    job = quorlance.Job([(1, 0, 1), (2, 0, 1), (3, 0, 1)],
                        [(1, 2, 10.0, 0.01), (2, 3, 10.0, 0.01), (1, 3, 50.0, 0.01)], n_configs=2, fluctuation=True)
    assert job.run().warnings == ["WARNING:  6 label walks ended after 1000 proposals with fewer than 10 accepted moves."]
