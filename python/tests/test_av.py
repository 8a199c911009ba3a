"""quorlance.av and quorlance.av_job: the command's figures and files, its errors as InputError."""

from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

import quorlance

SOURCE_DIR = Path(os.environ.get("QUORLANCE_SOURCE_DIR", Path(__file__).resolve().parents[2]))
UBIQUITIN = SOURCE_DIR / "examples" / "ubiquitin"


@pytest.fixture
def job_dir(tmp_path, monkeypatch):
    for name in ("1ubq.pdb", "ubiquitin.inp", "positions.dat", "distances.dat"):
        shutil.copy(UBIQUITIN / name, tmp_path / name)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def command(args, cwd):
    binary = os.environ.get("QUORLANCE_AV_BINARY")
    if not binary or not Path(binary).exists():
        pytest.skip("QUORLANCE_AV_BINARY does not name quorlance-av (CTest sets it)")
    return subprocess.run([binary, *args], cwd=cwd, capture_output=True, text=True)


def test_a_cloud_is_the_commands(job_dir):
    (job_dir / "one.tsv").write_text("6 A 6\n")
    assert command(["1ubq.pdb", "one.tsv", "--out", "c", "--clouds", "xyz"], job_dir).returncode == 0
    row = (job_dir / "c_av.tsv").read_text().splitlines()[1].split("\t")
    v = quorlance.av(job_dir / "1ubq.pdb", "A", 6)
    assert isinstance(v, quorlance.AccessibleVolume)
    assert v.points.shape == (v.n_points, 3) and v.weights.shape == (v.n_points,)
    assert v.n_points == int(row[6])
    assert [f"{c:.3f}" for c in v.mean] == row[3:6]
    assert abs(v.weights.sum() - 1.0) < 1e-12
    assert np.allclose((v.weights[:, None] * v.points).sum(axis=0), v.mean, atol=1e-9)
    assert np.linalg.norm(v.mean - v.attach) == pytest.approx(v.mp_to_attach_A)
    assert [f"{v.mp_to_attach_A:.3f}"] == row[9:10]
    lines = (job_dir / "c_clouds.xyz").read_text().splitlines()
    assert int(lines[0]) == v.n_points
    first = lines[2].split()
    assert [float(x) for x in first[1:4]] == pytest.approx(list(v.points[0]), abs=5e-4)
    # A dye given explicitly, as a mapping or a field, and a coarser grid.
    a = quorlance.av("1ubq.pdb", "A", 6, dye={"L": 20.5, "w": 4.5, "R": 3.5}, spacing=1.0)
    b = quorlance.av("1ubq.pdb", "A", 6, dye="L=20.5,w=4.5,R=3.5", spacing=1.0)
    assert np.array_equal(a.points, b.points) and a.dye == "L=20.5,w=4.5,R=3.5"
    assert np.linalg.norm(a.mean - v.mean) < 1.5


@pytest.mark.parametrize(
    "kwargs, words",
    [
        ({"chain": "Z", "residue": 6}, "has no chain Z"),
        ({"chain": "A", "residue": 600}, "has no residue A 600"),
        ({"chain": "A", "residue": 6, "atom": "XX"}, "Lys6 has no atom XX"),
        ({"chain": "A", "residue": 6, "dye": "Cy9"}, 'no dye "Cy9"'),
        ({"chain": "A", "residue": 6, "dye": "L=60,w=4.5,R=3"}, "L 60 A is above 50 A"),
        ({"chain": "A", "residue": 6, "spacing": 0.05}, "grid spacing must lie between"),
    ],
)
def test_what_the_command_refuses_raises_input_error(job_dir, kwargs, words):
    with pytest.raises(quorlance.InputError, match=words):
        quorlance.av("1ubq.pdb", **kwargs)


def test_the_job_conversion_writes_the_commands_bytes(job_dir):
    (job_dir / "sites.tsv").write_text("6 A 6\n12 A 12\n33 A 33\n48 A 48\n63 A 63\n")
    # Distances shaped like FRET ones: the file's CB distances plus 12 A.
    lines = []
    for line in (job_dir / "distances.dat").read_text().splitlines():
        f = line.split()
        if line.startswith("#") or int(f[0]) == -9999:
            lines.append(line)
        else:
            lines.append(f"{f[0]} {f[1]} {float(f[2]) + 12.0:.1f} {f[3]}")
    (job_dir / "e.dat").write_text("\n".join(lines) + "\n")
    (job_dir / "e.inp").write_text((job_dir / "ubiquitin.inp").read_text().replace("distances.dat", "e.dat"))
    done = command(["1ubq.pdb", "sites.tsv", "--job", "e.inp", "--measured", "E", "--r0", "52", "--out", "cmd"],
                   job_dir)
    assert done.returncode == 0, done.stderr
    job = quorlance.av_job("1ubq.pdb", "sites.tsv", "e.inp", "E", r0=52.0, out="py", threads=3)
    for suffix in ("_positions.dat", "_distances.dat", "_conversion.tsv", "_av.tsv"):
        mine = (job_dir / f"py{suffix}").read_text()
        assert mine == (job_dir / f"cmd{suffix}").read_text().replace("cmd", "py"), suffix
    assert set(job.conversions["method"]) == {"offset", "cubic"}
    assert list(job.conversions.columns[:2]) == ["label_a", "label_b"]
    assert job.read().n_labels == 10
    # Rows instead of a file, nothing written.
    rows = quorlance.av_job("1ubq.pdb", [(6, "A", 6), "12 A 12", "33 A 33", "48 A 48", "63 A 63"], "e.inp", "E",
                            r0=52.0, out="rows", write=False, as_frame=False)
    assert rows.files == [] and not (job_dir / "rows.inp").exists()
    assert rows.texts["distances"] == job.texts["distances"]
    with pytest.raises(quorlance.InputError, match="label 99: not in the positions file"):
        quorlance.av_job("1ubq.pdb", ["99 A 6"], "e.inp", "mp", out="x")
    with pytest.raises(quorlance.InputError, match="needs r0"):
        quorlance.av_job("1ubq.pdb", "sites.tsv", "e.inp", "E", out="x")
    with pytest.raises(quorlance.InputError, match="holds a blank"):
        quorlance.av_job("1ubq.pdb", "sites.tsv", "e.inp", "mp", out="a b")


def test_dye_anchors_in_the_deposition_file_as_the_command_writes_them(tmp_path, monkeypatch):
    from quorlance import _core

    report_program = os.environ.get("QUORLANCE_REPORT_BINARY")
    if not _core.has_report or not report_program or not Path(report_program).exists():
        pytest.skip("needs the report library and QUORLANCE_REPORT_BINARY (CTest sets it)")
    shutil.copytree(UBIQUITIN, tmp_path, dirs_exist_ok=True)
    monkeypatch.chdir(tmp_path)
    rows = (tmp_path / "anchors.tsv").read_text().splitlines()
    (tmp_path / "dyes.tsv").write_text("\n".join([rows[0]] + [r + "\tdye=Alexa488" for r in rows[1:]]) + "\n")
    job = quorlance.read_control("ubiquitin.inp")
    job.run().write_outputs()
    report = quorlance.report(job, "ubiquitin.pdb", anchors="dyes.tsv", structure="1ubq.pdb")
    report.write_ihm("py.cif", fret_meta="fret_meta.tsv")
    done = subprocess.run([report_program, "--structure", "1ubq.pdb", "--anchors", "dyes.tsv", "--ihm", "cmd.cif",
                           "--fret-meta", "fret_meta.tsv", "--out", "ubiquitin", "ubiquitin.inp"],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    # Dye anchors are checked against the structure through their attachment atoms.
    assert "The structure matches" in done.stdout, done.stdout
    text = Path("cmd.cif").read_text()
    assert "_flr_FPS_mean_probe_position" in text
    assert Path("py.cif").read_bytes() == Path("cmd.cif").read_bytes()
