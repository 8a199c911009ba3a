#!/usr/bin/env python3
"""The page of quorlance-report --view lines up with the structure.

A small structure is written here, labels are put on chosen CB atoms and
every pair of them gets its exact distance; quorlance runs on that network
and quorlance-report --view --structure writes the page. The page's data
(the JSON block in the HTML) must put the first cluster's mean of every
label on the atom it was built from, and every good model close to it, in
whichever file's hand the run happened to write: the plain file and the
mirror file must both come out in the structure's hand. Without enough
known labels or anchors the page must say that the structure cannot be
placed and not draw it. Malformed uses must fail and write nothing.

Usage: view_placement.py QUORLANCE QUORLANCE_REPORT
"""

import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

MEAN_TOLERANCE = 0.1   # Å, first cluster's mean to its atom
MODEL_TOLERANCE = 0.3  # Å, any label of any good model to its atom
SIGMA = 0.5

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def chain_atoms():
    """A short chain: CA atoms 3.8 Å apart on a random walk, a CB on each."""
    rng = random.Random(15)
    atoms = []  # (residue, name, x, y, z)
    ca = [0.0, 0.0, 0.0]
    for residue in range(1, 25):
        while True:
            step = [rng.gauss(0, 1) for _ in range(3)]
            norm = math.sqrt(sum(s * s for s in step))
            nxt = [c + 3.8 * s / norm for c, s in zip(ca, step)]
            if all(math.dist(nxt, a[2:]) > 3.0 for a in atoms if a[1] == "CA"):
                break
        ca = nxt
        side = [rng.gauss(0, 1) for _ in range(3)]
        norm = math.sqrt(sum(s * s for s in side))
        cb = [c + 1.53 * s / norm for c, s in zip(ca, side)]
        atoms.append((residue, "CA", *[round(v, 3) for v in ca]))
        atoms.append((residue, "CB", *[round(v, 3) for v in cb]))
    return atoms


def pdb_text(atoms):
    lines = ["REMARK 999 A TEST CHAIN"]
    for serial, (residue, name, x, y, z) in enumerate(atoms, 1):
        lines.append(f"ATOM  {serial:5d}  {name:<3s} ALA A{residue:4d}    {x:8.3f}{y:8.3f}{z:8.3f}  1.00  0.00           C")
    return "\n".join(lines + ["END"]) + "\n"


def mmcif_text(atoms):
    lines = ["data_test", "loop_"] + [f"_atom_site.{c}" for c in (
        "group_PDB", "id", "type_symbol", "label_atom_id", "label_comp_id", "label_asym_id", "label_seq_id",
        "Cartn_x", "Cartn_y", "Cartn_z")]
    for serial, (residue, name, x, y, z) in enumerate(atoms, 1):
        lines.append(f"ATOM {serial} C {name} ALA A {residue} {x:.3f} {y:.3f} {z:.3f}")
    return "\n".join(lines) + "\n"


def write_network(folder, cb, labels, known, mirror):
    with open(os.path.join(folder, "positions.dat"), "w") as f:
        f.write("# label known fit x y z\n")
        for n in labels:
            if n in known:
                f.write(f"{n} 1 1 {cb[n][0]:.3f} {cb[n][1]:.3f} {cb[n][2]:.3f}\n")
            else:
                f.write(f"{n} 0 1 CB of residue {n}\n")
        f.write("0 0 0 end\n")
    with open(os.path.join(folder, "distances.dat"), "w") as f:
        f.write("# a b distance sigma\n")
        for i, a in enumerate(labels):
            for b in labels[i + 1:]:
                if a in known and b in known:
                    continue  # the program appends these from the coordinates
                f.write(f"{a} {b} {math.dist(cb[a], cb[b]):.3f} {SIGMA}\n")
    with open(os.path.join(folder, "run.inp"), "w") as f:
        # Every field is followed by a blank and a note, as the reader wants.
        fields = ["positions.dat", "distances.dat", "run", "20", "0.01", "FALSE", "100",
                  "TRUE" if mirror else "FALSE", "FALSE"]
        f.write("# a test chain with labels on CB atoms\n" + "".join(v + " !\n" for v in fields))


def page_data(path):
    with open(path, encoding="utf-8") as f:
        html = f.read()
    found = re.search(r'<script type="application/json" id="view-data">(.*?)</script>', html, re.S)
    if not found:
        raise AssertionError(f"{path}: no data block")
    return html, json.loads(found.group(1))


def point(flat, i):
    """The page writes points flat: x, y, z of label 0, then label 1, ..."""
    return flat[3 * i:3 * i + 3]


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True)


def main():
    program, report = sys.argv[1], sys.argv[2]
    atoms = chain_atoms()
    cb = {residue: (x, y, z) for residue, name, x, y, z in atoms if name == "CB"}
    labels = [2, 5, 8, 11, 14, 17, 20, 23]

    # name, known labels, anchors given, ensemble file, structure file
    cases = [
        ("five known, plain file", [2, 8, 14, 20, 23], False, "run.pdb", "chain.pdb"),
        ("five known, mirror file", [2, 8, 14, 20, 23], False, "run_mirror.pdb", "chain.pdb"),
        ("two known, anchors, mmCIF", [2, 14], True, "run.pdb", "chain.cif"),
        ("two known, no anchors", [2, 14], False, "run.pdb", "chain.pdb"),
    ]
    with tempfile.TemporaryDirectory(prefix="view_placement_") as top:
        for name, known, anchors, ensemble, structure_file in cases:
            folder = os.path.join(top, re.sub(r"\W+", "_", name))
            os.mkdir(folder)
            write_network(folder, cb, labels, known, mirror=True)
            with open(os.path.join(folder, "chain.pdb"), "w") as f:
                f.write(pdb_text(atoms))
            with open(os.path.join(folder, "chain.cif"), "w") as f:
                f.write(mmcif_text(atoms))
            args = [report, "--view", "--structure", structure_file, "run.inp", ensemble, "--out", "page"]
            if anchors:
                with open(os.path.join(folder, "anchors.tsv"), "w") as f:
                    f.write("label\tx\ty\tz\n")
                    for n in labels:
                        f.write(f"{n}\t{cb[n][0]:.3f}\t{cb[n][1]:.3f}\t{cb[n][2]:.3f}\n")
                args += ["--anchors", "anchors.tsv"]
            done = run([program, "run.inp"], folder)
            if not check(done.returncode == 0, f"{name}: quorlance failed: {done.stderr}"):
                continue
            done = run(args, folder)
            if not check(done.returncode == 0, f"{name}: quorlance-report failed: {done.stderr}"):
                continue
            html, data = page_data(os.path.join(folder, "page_view.html"))
            numbers = [label["n"] for label in data["labels"]]
            check(numbers == labels, f"{name}: labels {numbers}")
            if len(known) < 3 and not anchors:
                check(data["structure"] is None, f"{name}: the structure is drawn though it cannot be placed")
                check("cannot be placed" in html, f"{name}: the page does not say the structure cannot be placed")
                check(data["models"], f"{name}: no models drawn")
                continue
            structure = data["structure"]
            if not check(structure is not None, f"{name}: the structure is not embedded"):
                continue
            check(structure["format"] == ("cif" if structure_file.endswith(".cif") else "pdb"),
                  f"{name}: structure format {structure['format']}")
            with open(os.path.join(folder, structure_file)) as f:
                check(structure["text"] == f.read(), f"{name}: the embedded structure is not the file's text")
            worst_mean = max(math.dist(point(data["clusters"][0]["m"], i), cb[n]) for i, n in enumerate(labels))
            check(worst_mean <= MEAN_TOLERANCE,
                  f"{name}: a first-cluster mean is {worst_mean:.2f} Å from its atom (at most {MEAN_TOLERANCE})")
            good = [m for m in data["models"] if m["g"]]
            check(len(good) >= 2, f"{name}: {len(good)} good models drawn")
            worst_model = max(math.dist(point(m["p"], i), cb[n]) for m in good for i, n in enumerate(labels))
            check(worst_model <= MODEL_TOLERANCE,
                  f"{name}: a good model's label is {worst_model:.2f} Å from its atom (at most {MODEL_TOLERANCE})")
            print(f"{name}: worst mean {worst_mean:.3f} Å, worst good model {worst_model:.3f} Å, "
                  f"{len(good)} good models")

        # A structure that is not the one the known labels come from: no atom
        # records at all, or another molecule (the chain moved 60 Å away). The
        # report says so, draws the models alone and still succeeds.
        folder = os.path.join(top, "five_known_plain_file")
        with open(os.path.join(folder, "hello.pdb"), "w") as f:
            f.write("hello\n")
        with open(os.path.join(folder, "other.pdb"), "w") as f:
            f.write(pdb_text([(r, n, x + 60.0, y, z) for r, n, x, y, z in atoms]))
        for structure_file, says in [("hello.pdb", "it holds no atom records"),
                                     ("other.pdb", "farther than the reach of 20.0 A")]:
            done = run([report, "--view", "--structure", structure_file, "run.inp", "--out", "wrong"], folder)
            if not check(done.returncode == 0, f"{structure_file}: exit status {done.returncode}: {done.stderr}"):
                continue
            summary = " ".join(done.stdout.split())
            check("The structure does not match the known labels: " in summary and says in summary,
                  f"{structure_file}: the summary does not say the structure does not match: {summary[:600]}")
            html, data = page_data(os.path.join(folder, "wrong_view.html"))
            check(data["structure"] is None, f"{structure_file}: a structure that does not match is drawn")
            check("does not match the known labels" in html and "lines up" not in html,
                  f"{structure_file}: the page claims a fit")
            check(data["models"], f"{structure_file}: no models drawn")
        # The good models placed, the labels on a chain the structure does not use.
        done = run([report, "--placed-good", "--structure", "chain.pdb", "run.inp", "--out", "good"], folder)
        if check(done.returncode == 0, f"--placed-good: {done.stderr}"):
            with open(os.path.join(folder, "good_placed_good.pdb")) as f:
                records = [line for line in f if line.startswith(("ATOM", "HETATM"))]
            check(records and all(line.startswith("HETATM") and line[21] == "L" and line[76:78] == " C"
                                  and line[17:20] == "LBL" for line in records),
                  f"--placed-good --structure: labels not on a chain of their own: {records[:2]}")
            check(sorted({int(line[22:26]) for line in records}) == labels, "--placed-good: label numbers")

        # Misuse: exit status 1, a message, and no page (nor any other file).
        with open(os.path.join(folder, "atoms.txt"), "w") as f:
            f.write("no atoms here\n")
        for args, message in [
            (["--structure", "chain.pdb", "run.inp"], "--structure needs --view"),
            (["--view", "--structure", "missing.pdb", "run.inp"], "cannot open the structure file missing.pdb"),
            (["--view", "--structure", "atoms.txt", "run.inp"], "neither a PDB nor an mmCIF file"),
            (["--view=yes", "run.inp"], "takes no value"),
        ]:
            before = set(os.listdir(folder))
            done = run([report, *args, "--out", "refused"], folder)
            check(done.returncode == 1, f"{args}: exit status {done.returncode}")
            check(message in done.stderr, f"{args}: message {done.stderr!r}")
            check(set(os.listdir(folder)) == before, f"{args}: files written")

    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
