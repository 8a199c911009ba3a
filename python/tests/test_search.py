"""The search from Python: the command's models and files, from a control
file or a job made of arrays."""

from __future__ import annotations

import os
import shutil

import numpy as np
import pytest

import quorlance
from conftest import SOURCE_DIR
from quorlance import _core

if not hasattr(_core, "search"):
    if os.environ.get("QUORLANCE_EXPECT_SEARCH"):
        raise RuntimeError("the module was built without the search library")
    pytest.skip("this build has no search library", allow_module_level=True)

NETWORK = SOURCE_DIR / "bench" / "networks" / "ubq12"


@pytest.fixture
def ubq12(tmp_path, monkeypatch):
    for name in ("job.inp", "positions.dat", "distances.dat"):
        shutil.copy(NETWORK / name, tmp_path / name)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def test_models_come_lowest_chi2_first_with_what_they_stand_for(ubq12):
    seen = []
    result = quorlance.search("job.inp", starts=6, threads=2, progress=lambda *a: seen.append(a))
    assert result.finished == result.planned == 6
    assert not result.time_limit_reached
    n = result.n_models
    assert result.xyz.shape == (n, 12, 3)
    assert np.all(np.diff(result.chi2) >= -1e-6)
    assert len(result.method) == len(result.starts) == n
    assert set(result.method) <= {"lift", "beam", "twin"}
    assert all(1 <= s <= 6 for starts in result.starts for s in starts)
    assert list(result.n_starts) == [len(s) for s in result.starts]
    assert seen and seen[-1] == ("starts", 6, 6)
    assert list(result.label_numbers) == list(range(1, 13))


def test_files_match_the_command(ubq12, tmp_path):
    result = quorlance.search("job.inp", starts=6, threads=1, seed=11)
    written = result.write_outputs()
    assert written == ["ubq12_search_s11.pdb", "ubq12_search_s11_mirror.pdb", "ubq12_search_s11.tsv"]
    pdb = (ubq12 / "ubq12_search_s11.pdb").read_text()
    assert pdb.startswith(result.header())
    assert (ubq12 / "ubq12_search_s11.tsv").read_text() == result.table()
    # The same search with other threads and from arrays gives the same models.
    job = quorlance.read_control("job.inp")
    arrays = quorlance.Job(job.labels, job.pairs)
    again = quorlance.search(arrays, starts=6, threads=3, seed=11)
    assert np.array_equal(again.xyz, result.xyz)
    with pytest.raises(ValueError, match="control file"):
        again.write_outputs()
    table = again.write(tmp_path / "elsewhere.pdb")
    assert table.endswith("elsewhere.tsv")
    assert (tmp_path / "elsewhere.pdb").read_text() == pdb


def test_bad_inputs_and_options(ubq12):
    (ubq12 / "distances.dat").write_text("1 99 20.0 1.0\n-9999 0 0 0\n")
    with pytest.raises(quorlance.InputError, match="Label 99 not defined"):
        quorlance.search("job.inp")
    job = quorlance.Job([(1, 1, 1, 0, 0, 0), (2, 1, 1, 5, 0, 0), (3, 1, 1, 0, 5, 0)], [(1, 2, 5.0, 1.0)])
    with pytest.raises(ValueError, match="--starts"):
        quorlance.search(job, starts=0)
    with pytest.raises(ValueError, match="--dimensions"):
        quorlance.search(job, dimensions=2)
