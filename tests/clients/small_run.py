"""Runs quorlance on the small job of tests/clients/small in a fresh directory."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def run_small(binary, work):
    """Copies the small job into work, runs it there and returns work."""
    for name in os.listdir(os.path.join(HERE, "small")):
        shutil.copy(os.path.join(HERE, "small", name), work)
    run = subprocess.run([binary, "small.inp"], cwd=work, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if run.returncode != 0:
        sys.exit("quorlance failed with status %d:\n%s" % (run.returncode, run.stderr.decode()))
    return work


def label_numbers(work):
    """Label numbers of the positions file in table order (decimal there)."""
    numbers = []
    with open(os.path.join(work, "positions.dat")) as f:
        for line in f:
            if line.startswith("#") or not line.split():
                continue
            number = int(line.split()[0])
            if number == 0:
                break
            numbers.append(number)
    return numbers


def scratch():
    return tempfile.TemporaryDirectory(prefix="quorlance-client-")
