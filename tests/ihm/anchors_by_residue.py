#!/usr/bin/python3
"""Anchors by residue give the report that the same anchors by coordinates give.

On the ubiquitin example: quorlance once, then quorlance-report --view in two
copies of the run, one with anchors.tsv (chain A, residue, default atom CB,
resolved in 1ubq.pdb), one with anchors_xyz.tsv (the CB coordinates typed
out). Every TSV file, the placed PDB, the pictures and the page must be the
same bytes, the JSON the same apart from its "inputs" (and the wall-clock
"timings_s", which no two runs share), and the summary the same.

Usage: anchors_by_residue.py QUORLANCE QUORLANCE_REPORT SOURCE_DIR
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile


def run(args, cwd):
    done = subprocess.run(args, cwd=cwd, capture_output=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({done.returncode}):\n{done.stderr.decode()}")
    return done


def main():
    program, report, source = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory(prefix="anchors_by_residue_") as top:
        by_residue = os.path.join(top, "residue")
        shutil.copytree(os.path.join(source, "examples", "ubiquitin"), by_residue)
        run([program, "ubiquitin.inp"], by_residue)
        by_xyz = os.path.join(top, "xyz")
        shutil.copytree(by_residue, by_xyz)
        out = {}
        for folder, anchors in ((by_residue, "anchors.tsv"), (by_xyz, "anchors_xyz.tsv")):
            out[folder] = run([report, "--view", "--structure", "1ubq.pdb", "--anchors", anchors, "--out", "ex",
                               "ubiquitin.inp"], folder).stdout
        names = sorted(n for n in os.listdir(by_residue) if n.startswith("ex_"))
        if len(names) < 9:
            failures.append(f"only {names} written")
        for name in names:
            a = open(os.path.join(by_residue, name), "rb").read()
            b = open(os.path.join(by_xyz, name), "rb").read()
            if name.endswith(".json"):
                ja, jb = json.loads(a), json.loads(b)
                if ja.pop("inputs") == jb.pop("inputs"):
                    failures.append("the JSON inputs do not name the two anchors files")
                ja.pop("timings_s", None)
                jb.pop("timings_s", None)
                if ja != jb:
                    failures.append(f"{name}: differs beyond its inputs")
            elif a != b:
                failures.append(f"{name}: differs")
        if out[by_residue] != out[by_xyz]:
            failures.append("the summaries differ")
        print(f"{len(names)} files compared")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
