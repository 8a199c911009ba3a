#!/usr/bin/python3
"""How far each model of an ensemble lies from a network's truth.

    /usr/bin/python3 bench/networks/truth.py NETWORK_DIR ENSEMBLE.pdb [MORE.pdb ...]

prints one row per model (file, model, RMSD to the truth in Å over all labels
after the best superposition, mirror image allowed, and the hand that fits)
and a last line with the median and the fraction within 5 Å. Importable:
rmsd_to_truth(truth_xyz, model_xyz) and read_models(path).
"""

import sys

import numpy as np


def read_truth(folder):
    labels, xyz = [], []
    with open(f"{folder}/truth.tsv") as f:
        header = f.readline().rstrip("\n").split("\t")
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            v = line.rstrip("\n").split("\t")
            labels.append(int(v[col["label"]]))
            xyz.append([float(v[col["x"]]), float(v[col["y"]]), float(v[col["z"]])])
    return labels, np.array(xyz)


def read_pairs(folder):
    """The measured pairs of a network's distances.dat: [(label a, label b, distance, sigma)]."""
    pairs = []
    with open(f"{folder}/distances.dat") as f:
        for line in f:
            v = line.split()
            if not v or v[0].startswith("#"):
                continue
            if int(v[0]) == -9999:
                break
            pairs.append((int(v[0]), int(v[1]), float(v[2]), float(v[3])))
    return pairs


def read_models(path):
    """Models of a PDB file in the program's layout: {model number: {label: xyz}}."""
    models, current, number = {}, None, 0
    with open(path) as f:
        for line in f:
            if line.startswith("MODEL"):
                number = int(line[5:].split()[0])
                current = {}
            elif line.startswith(("ATOM", "HETATM")) and current is not None:
                current[int(line[22:26])] = _xyz(line)
            elif line.startswith("ENDMDL") and current is not None:
                models[number] = current
                current = None
    return models


def _xyz(line):
    # x, y, z end at columns 38, 46 and 54 as written; wider values push them right.
    rest = line[30:]
    values = []
    i = 0
    for _ in range(3):
        dot = rest.index(".", i)
        values.append(float(rest[i:dot + 4]))
        i = dot + 4
    return np.array(values)


def _kabsch_rmsd(p, q):
    p = p - p.mean(0)
    q = q - q.mean(0)
    u, s, vt = np.linalg.svd(p.T @ q)
    d = np.sign(np.linalg.det(u @ vt))
    s[-1] *= d
    e = (p ** 2).sum() + (q ** 2).sum() - 2 * s.sum()
    return float(np.sqrt(max(e, 0.0) / len(p)))


def rmsd_to_truth(truth_xyz, model_xyz):
    """(RMSD, hand): the better of the model and its mirror image after superposition."""
    plain = _kabsch_rmsd(model_xyz, truth_xyz)
    mirror = _kabsch_rmsd(model_xyz * np.array([-1.0, 1.0, 1.0]), truth_xyz)
    return (plain, "plain") if plain <= mirror else (mirror, "mirror")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    labels, truth = read_truth(sys.argv[1])
    rows = []
    for path in sys.argv[2:]:
        for number, model in sorted(read_models(path).items()):
            xyz = np.array([model[label] for label in labels])
            r, hand = rmsd_to_truth(truth, xyz)
            rows.append(r)
            print(f"{path}\t{number}\t{r:.3f}\t{hand}")
    rows = np.array(rows)
    print(f"# {len(rows)} models: median {np.median(rows):.2f} A, within 5 A: {np.mean(rows <= 5.0):.3f}")


if __name__ == "__main__":
    main()
