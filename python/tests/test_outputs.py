"""The ensemble's files and console text are the program's, byte for byte,
and nothing is printed to the process's own streams."""

from __future__ import annotations

import numpy as np
import pytest

import quorlance
from conftest import BANNER, CASES, case_control

RUN_FILES = ("stderr.txt", "exit.txt")


@pytest.mark.parametrize("case", CASES)
def test_files_and_messages_are_the_programs(case, in_case, tmp_path):
    expected = in_case(case)
    text: list[str] = []
    job = quorlance.read_control(case_control(case), messages=text.append)
    ensemble = job.run(messages=text.append)
    written = ensemble.write_outputs(messages=text.append)
    want = sorted(p.name for p in expected.iterdir() if p.name not in RUN_FILES)
    assert sorted(written) == want
    for name in want:
        assert (tmp_path / name).read_bytes() == (expected / name).read_bytes(), name
    # The program prints the banner, this text, and one line end.
    stderr = (expected / "stderr.txt").read_text(encoding="latin-1")
    assert BANNER + "".join(text) + "\n" == stderr


@pytest.mark.parametrize("case", ["protease_all_switches", "large_network_399_labels"])
def test_files_written_one_by_one(case, in_case, tmp_path):
    expected = in_case(case)
    job = quorlance.read_control(case_control(case))
    paths = job.output_paths()
    ensemble = job.run()
    out = tmp_path / "out"
    out.mkdir()
    ensemble.write_pdb(out / "a.pdb")
    ensemble.write_pdb(out / "b.pdb", mirror=True)
    ensemble.write_scene(str(out / "c.pov"))
    assert (out / "a.pdb").read_bytes() == (expected / paths["pdb"]).read_bytes()
    assert (out / "b.pdb").read_bytes() == (expected / paths["mirror"]).read_bytes()
    assert (out / "c.pov").read_bytes() == (expected / paths["scene"]).read_bytes()


def test_arrays_are_the_pdb_columns(in_case):
    # The views must walk the [label][configuration] tables the right way
    # round: printed as the writer prints them, they are the file.
    expected = in_case("repeats_and_known_60_labels")
    ensemble = quorlance.read_control("job.inp").run()
    records = [line for line in (expected / "job.pdb").read_text().splitlines() if line.startswith("ATOM")]
    n_models, n_labels = ensemble.n_models, ensemble.n_labels
    assert len(records) == n_models * n_labels
    xyz, energy = ensemble.xyz, ensemble.energy
    assert xyz.shape == (n_models, n_labels, 3) and xyz.dtype == np.float64
    for k, line in enumerate(records):
        m, l = divmod(k, n_labels)
        assert int(line[22:26]) == ensemble.label_numbers[l]
        printed = "".join(f"{v:8.3f}" for v in xyz[m, l]) + f"  1.00 {energy[m, l]:5.2f}      A"
        assert line[30:] == printed, (m, l)
    assert np.array_equal(xyz[..., 0], ensemble.x) and np.array_equal(xyz[..., 2], ensemble.z)


def test_views_share_the_runs_tables_and_keep_them_alive(in_case):
    in_case("lac_repressor_dna_5_labels")
    ensemble = quorlance.read_control("control.inp").run()
    x = ensemble.x
    assert x.strides == (8, 2001 * 8) and not x.flags.writeable and not x.flags.owndata
    assert np.shares_memory(x, ensemble.x)
    copy = x.copy()
    del ensemble
    import gc

    gc.collect()
    assert np.array_equal(x, copy)  # the view's base holds the ensemble
    with pytest.raises(ValueError):
        x[0, 0] = 1.0


def test_nothing_reaches_the_process_streams(in_case, capfd):
    in_case("protease_all_switches")
    job = quorlance.read_control("control.inp")
    job.run().write_outputs()
    with pytest.raises(quorlance.InputError):
        quorlance.read_control("missing.inp")
    assert capfd.readouterr() == ("", "")


def test_a_file_that_cannot_be_written(in_case, tmp_path):
    in_case("single_configuration")
    ensemble = quorlance.read_control("control.inp").run()
    target = tmp_path / "no_such_dir" / "out.pdb"
    with pytest.raises(quorlance.OutputError) as caught:
        ensemble.write_pdb(target)
    assert isinstance(caught.value, OSError)
    assert str(caught.value).startswith(f"ERROR: Could not write to file {target}")
    assert caught.value.program_text.startswith(f"\n\nERROR: Could not write to file {target}\n")


def test_write_outputs_needs_a_control_file():
    job = quorlance.Job([(1, 0, 1), (2, 0, 1), (3, 0, 1)], [(1, 2, 10.0, 1.0)], n_configs=2)
    with pytest.raises(ValueError, match="control file"):
        job.run().write_outputs()
    assert job.output_paths() is None
