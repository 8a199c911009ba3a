"""Shared fixtures: the reference runs of tests/golden and the program."""

from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path

import pytest

SOURCE_DIR = Path(os.environ.get("QUORLANCE_SOURCE_DIR", Path(__file__).resolve().parents[2]))
GOLDEN_DIR = SOURCE_DIR / "tests" / "golden"
CASES = sorted(p.name for p in GOLDEN_DIR.iterdir() if (p / "expected").is_dir())

# What the program prints before it reads anything.
BANNER = (
    "\n\n     Zelvan 1.0  \n"
    "     Label positions from FRET distance restraints.\n"
    "     3D Model Creation from multiple FRET distances.\n"
    "\n\n"
)


def case_control(case: str) -> str:
    return (GOLDEN_DIR / case / "args").read_text().strip()


@pytest.fixture
def in_case(tmp_path, monkeypatch):
    """in_case(name) copies a reference run's input into a fresh directory,
    makes it the current one (the program reads its files from there) and
    returns the case's expected/ folder."""

    def enter(case: str) -> Path:
        shutil.copytree(GOLDEN_DIR / case / "input", tmp_path, dirs_exist_ok=True)
        monkeypatch.chdir(tmp_path)
        return GOLDEN_DIR / case / "expected"

    return enter


@pytest.fixture(scope="session")
def program():
    """run(args, cwd) -> (exit status, standard error) of the program."""
    binary = os.environ.get("QUORLANCE_BINARY")
    if not binary or not Path(binary).exists():
        pytest.skip("QUORLANCE_BINARY does not name the program (CTest sets it)")

    def run(args: list[str], cwd: Path) -> tuple[int, str]:
        done = subprocess.run([binary, *args], cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        return done.returncode, done.stderr.decode("latin-1")

    return run
