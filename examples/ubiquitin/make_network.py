#!/usr/bin/python3
"""Writes the ubiquitin example's network from its structure, 1ubq.pdb.

Labels sit on the CB atoms of ten surface residues; four of them are known
(their CB coordinates are given) and do not lie in one plane, so the known
labels decide the hand. Every other pair of labels at least 12 Å apart is
"measured": its CB-CB distance plus Gaussian noise of its own uncertainty
(1.0 to 2.5 Å, fixed seed). Also writes the anchors of every label for the
--anchors option, twice: anchors.tsv by residue (chain A, the residue, its
default atom CB) and anchors_xyz.tsv by the CB coordinates.

Run from this folder: /usr/bin/python3 make_network.py
"""

import numpy as np

RESIDUES = [6, 12, 20, 28, 33, 42, 48, 57, 63, 72]
KNOWN = [12, 33, 48, 63]
MIN_DISTANCE = 12.0
SEED = 1


def cb_atoms(path):
    atoms = {}
    with open(path) as f:
        for line in f:
            if line.startswith("ATOM") and line[12:16].strip() == "CB" and line[21] == "A":
                atoms[int(line[22:26])] = (line[17:20], np.array([float(line[30:38]), float(line[38:46]),
                                                                  float(line[46:54])]))
    return atoms


def main():
    atoms = cb_atoms("1ubq.pdb")
    known = np.array([atoms[r][1] for r in KNOWN])
    centred = known - known.mean(axis=0)
    s = np.linalg.svd(centred, compute_uv=False)
    planarity = s[-1] / s[0]
    assert planarity >= 0.05, f"the known labels lie in one plane ({planarity:.3f})"

    rng = np.random.default_rng(SEED)
    with open("positions.dat", "w") as f:
        f.write("# Ubiquitin (PDB 1UBQ): dye labels on the CB atoms of ten residues, four known\n")
        f.write(f"# written by make_network.py; planarity of the known labels {planarity:.3f}\n")
        f.write("# label  known  fit  [x y z (Angstrom) when known]; unknown labels: anchor residue\n")
        for r in RESIDUES:
            name, xyz = atoms[r]
            if r in KNOWN:
                f.write(f"{r:6d}  1  1  {xyz[0]:9.3f} {xyz[1]:9.3f} {xyz[2]:9.3f}\n")
            else:
                f.write(f"{r:6d}  0  1     {name.capitalize()}{r} (CB)\n")
        f.write("     0  0  0     end of list\n")

    pairs = []
    for i, a in enumerate(RESIDUES):
        for b in RESIDUES[i + 1:]:
            if a in KNOWN and b in KNOWN:
                continue  # the program adds these from the coordinates
            d = float(np.linalg.norm(atoms[a][1] - atoms[b][1]))
            if d >= MIN_DISTANCE:
                pairs.append((a, b, d))
    with open("distances.dat", "w") as f:
        f.write(f"# FRET distances (PDB 1UBQ, CB-CB): {len(pairs)} pairs, noise of their uncertainty\n")
        f.write("# label_a  label_b  distance(A)  uncertainty(A)\n")
        for a, b, d in pairs:
            sigma = round(float(rng.uniform(1.0, 2.5)), 1)
            measured = d + sigma * float(rng.standard_normal())
            f.write(f"{a:6d} {b:6d} {measured:7.1f} {sigma:5.1f}\n")

    with open("anchors.tsv", "w") as f:
        f.write("label\tchain\tresidue\n")
        for r in RESIDUES:
            f.write(f"{r}\tA\t{r}\n")
    with open("anchors_xyz.tsv", "w") as f:
        f.write("label\tx\ty\tz\n")
        for r in RESIDUES:
            xyz = atoms[r][1]
            f.write(f"{r}\t{xyz[0]:.3f}\t{xyz[1]:.3f}\t{xyz[2]:.3f}\n")
    print(f"{len(RESIDUES)} labels, {len(KNOWN)} known (planarity {planarity:.3f}), {len(pairs)} pairs")


if __name__ == "__main__":
    main()
