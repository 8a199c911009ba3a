"""Reads the ensemble and its mirror of the small job with gemmi.

Usage: check_pdb_with_gemmi.py <quorlance binary>

Checks what a structure tool sees: one model per configuration, one atom per
label in each, residue numbers equal to the label numbers, coordinates equal
to the scene's (printed with six decimals) within the PDB's three, and the
mirror's x negated.
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
from small_run import label_numbers, run_small, scratch, skip

try:
    import gemmi
except ImportError:
    skip("python3-gemmi is not installed (apt-get install python3-gemmi)")

CONFIGS = 8
TOLERANCE = 0.0005 + 1e-9  # half the last printed digit of %8.3f


def scene_positions(path):
    """Sphere centres per blob (label), in configuration order."""
    blobs = []
    with open(path) as f:
        for line in f:
            if line.startswith("blob"):
                blobs.append([])
            m = re.match(r"  sphere \{ <([^,]+),([^,]+),([^>]+)>", line)
            if m:
                blobs[-1].append(tuple(float(v) for v in m.groups()))
    return blobs


def models_of(path):
    st = gemmi.read_structure(path)
    models = []
    for model in st:
        atoms = []
        for chain in model:
            for residue in chain:
                for atom in residue:
                    atoms.append((residue.seqid.num, residue.name, atom.name,
                                  (atom.pos.x, atom.pos.y, atom.pos.z)))
        models.append(atoms)
    return models


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    with scratch() as work:
        run_small(binary, work)
        numbers = label_numbers(work)
        expected = scene_positions(os.path.join(work, "small.pov"))
        main_models = models_of(os.path.join(work, "small.pdb"))
        mirror_models = models_of(os.path.join(work, "small_mirror.pdb"))

    for name, models, sign in (("small.pdb", main_models, 1.0), ("small_mirror.pdb", mirror_models, -1.0)):
        if len(models) != CONFIGS:
            failures.append("%s: %d models, expected %d" % (name, len(models), CONFIGS))
            continue
        for r, atoms in enumerate(models):
            if len(atoms) != len(numbers):
                failures.append("%s model %d: %d atoms, expected %d" % (name, r + 1, len(atoms), len(numbers)))
                continue
            if [a[0] for a in atoms] != numbers:
                failures.append("%s model %d: residue numbers %s, expected %s"
                                % (name, r + 1, [a[0] for a in atoms], numbers))
            for i, (_, residue, atom, pos) in enumerate(atoms):
                if residue != "LYS" or atom != "C":
                    failures.append("%s model %d atom %d: %s %s" % (name, r + 1, i + 1, residue, atom))
                want = (sign * expected[i][r][0], expected[i][r][1], expected[i][r][2])
                if any(abs(p - w) > TOLERANCE for p, w in zip(pos, want)):
                    failures.append("%s model %d atom %d: %s, expected %s" % (name, r + 1, i + 1, pos, want))
    for r in range(min(len(main_models), len(mirror_models))):
        for a, b in zip(main_models[r], mirror_models[r]):
            if a[3][0] != -b[3][0] or a[3][1:] != b[3][1:]:
                failures.append("model %d label %d: mirror %s is not %s with x negated" % (r + 1, a[0], b[3], a[3]))

    if failures:
        print("\n".join(failures[:40]))
        sys.exit(1)
    print("gemmi %s read %d models of %d atoms from both files" % (gemmi.__version__, CONFIGS, len(numbers)))


if __name__ == "__main__":
    main()
