#!/usr/bin/python3
"""Writes label networks with known truth from structures that Debian packages ship.

Each network is a folder of a job quorlance runs as it is (job.inp, positions.dat,
distances.dat) and the truth beside it (truth.tsv: every label's chain, residue,
atom and true coordinates). Labels sit on CB atoms (CA for glycine) of residues
picked by farthest-point sampling from a fixed start, so they spread over the
molecule; the known labels are picked the same way among them and do not lie
in one plane. Measured pairs are drawn at random among those whose true
distance lies in the network's range, every unknown label in at least three
(four in the networks whose names end in c);
each distance is the true one plus Gaussian noise of its own uncertainty
(uniform in 1.0 to 2.5 Å, one decimal; the networks whose names end in c draw
noise of 0.6 of it, as for uncertainties stated conservatively). Every draw comes from the network's seed.

The structures are read from the installed packages (freesasa and apbs-data);
only the networks are committed. Run from the repository's top folder:

    /usr/bin/python3 bench/networks/make_networks.py            # every network
    /usr/bin/python3 bench/networks/make_networks.py fab36      # one
"""

import os
import sys

import numpy as np

FREESASA = "/usr/share/freesasa/test-data"
APBS = "/usr/share/apbs/examples"

# name: structure, chains (None: all), labels, known, pairs, distance range (Å), configurations, seed,
# noise (the standard deviation of the noise as a fraction of the stated uncertainty),
# the fewest pairs of an unknown label
NETWORKS = {
    "ubq10": (f"{FREESASA}/1ubq.pdb", "A", 10, 3, 22, (10.0, 40.0), 2000, 22, 1.0, 3),
    "ubq12": (f"{FREESASA}/1ubq.pdb", "A", 12, 3, 40, (10.0, 45.0), 2000, 11, 1.0, 3),
    "kia18": (f"{FREESASA}/2jo4.pdb", None, 18, 4, 60, (10.0, 45.0), 2000, 12, 1.0, 3),
    "actin24": (f"{APBS}/actin-dimer/UHBD/prot3.pdb", None, 24, 4, 80, (15.0, 60.0), 2000, 13, 1.0, 3),
    "fab36": (f"{FREESASA}/1a0q.pdb", "HL", 36, 4, 120, (15.0, 60.0), 2000, 14, 1.0, 3),
    "fab399": (f"{FREESASA}/1a0q.pdb", "HL", 399, 5, 1980, (10.0, 40.0), 2000, 15, 1.0, 3),
    # The same networks with uncertainties stated conservatively (the noise 0.6 of them), as
    # experimenters often state them, and four pairs or more for every unknown label (a label
    # of three distances has two exact positions, a coin flip for any search).
    "kia18c": (f"{FREESASA}/2jo4.pdb", None, 18, 4, 60, (10.0, 45.0), 2000, 12, 0.6, 4),
    "actin24c": (f"{APBS}/actin-dimer/UHBD/prot3.pdb", None, 24, 4, 80, (15.0, 60.0), 2000, 13, 0.6, 4),
    "fab36c": (f"{FREESASA}/1a0q.pdb", "HL", 36, 4, 120, (15.0, 60.0), 2000, 14, 0.6, 4),
    "fab399c": (f"{FREESASA}/1a0q.pdb", "HL", 399, 5, 1980, (10.0, 40.0), 2000, 15, 0.6, 4),
}


def residues(path, chains):
    """The first model's residues in file order: (chain, number, name, CB or CA for glycine)."""
    found = {}
    order = []
    with open(path) as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if not line.startswith("ATOM"):
                continue
            chain = line[21]
            if chains is not None and chain not in chains:
                continue
            if line[16] not in " A":
                continue  # alternative locations: the first
            name = line[12:16].strip()
            resname = line[17:20].strip()
            key = (chain, line[22:27])
            want = "CA" if resname == "GLY" else "CB"
            if name != want or key in found:
                continue
            xyz = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
            found[key] = (chain, int(line[22:26]), resname, name, xyz)
            order.append(key)
    return [found[k] for k in order]


def farthest_points(xyz, count, start=0):
    chosen = [start]
    d = np.linalg.norm(xyz - xyz[start], axis=1)
    while len(chosen) < count:
        i = int(np.argmax(d))
        chosen.append(i)
        d = np.minimum(d, np.linalg.norm(xyz - xyz[i], axis=1))
    return chosen


def make(name, out_root):
    path, chains, n_labels, n_known, n_pairs, (d_lo, d_hi), n_configs, seed, noise, fewest = NETWORKS[name]
    rng = np.random.default_rng(seed)
    res = residues(path, chains)
    all_xyz = np.array([r[4] for r in res])
    picked = sorted(farthest_points(all_xyz, n_labels)) if n_labels < len(res) else list(range(len(res)))
    labels = [res[i] for i in picked]
    xyz = np.array([r[4] for r in labels])
    known = sorted(farthest_points(xyz, n_known, start=int(np.argmin(np.linalg.norm(xyz - xyz.mean(0), axis=1)))))
    s = np.linalg.svd(xyz[known] - xyz[known].mean(0), compute_uv=False)
    planarity = s[-1] / s[0]
    # Three points always lie in a plane; four or more must not, or the hand is free.
    assert n_known < 4 or planarity >= 0.05, f"{name}: the known labels lie in one plane ({planarity:.3f})"

    dist = np.linalg.norm(xyz[:, None, :] - xyz[None, :, :], axis=2)
    known_set = set(known)
    candidates = [(a, b) for a in range(n_labels) for b in range(a + 1, n_labels)
                  if d_lo <= dist[a, b] <= d_hi and not (a in known_set and b in known_set)]
    order = rng.permutation(len(candidates))
    chosen = set()
    count = np.zeros(n_labels, dtype=int)
    # `fewest` pairs for every unknown label first, then random ones up to the count.
    for a in range(n_labels):
        if a in known_set:
            continue
        mine = [candidates[i] for i in order if a in candidates[i] and candidates[i] not in chosen]
        for p in mine[:max(0, fewest - count[a])]:
            chosen.add(p)
            count[p[0]] += 1
            count[p[1]] += 1
    for i in order:
        if len(chosen) >= n_pairs:
            break
        if candidates[i] not in chosen:
            chosen.add(candidates[i])
            count[candidates[i][0]] += 1
            count[candidates[i][1]] += 1
    assert all(count[a] >= fewest for a in range(n_labels) if a not in known_set), f"{name}: a label has too few pairs"
    pairs = sorted(chosen)

    out = os.path.join(out_root, name)
    os.makedirs(out, exist_ok=True)
    source = os.path.basename(path)
    numbers = list(range(1, n_labels + 1))
    with open(os.path.join(out, "job.inp"), "w") as f:
        f.write(f"# {name}: {n_labels} labels on {source}, {n_known} known, {len(pairs)} measured pairs\n")
        f.write("positions.dat  ! positions file\n")
        f.write("distances.dat  ! distance file\n")
        f.write(f"{name}  ! PDB output\n")
        f.write(f"{n_configs}  ! configurations\n")
        f.write("0.05  ! gradient threshold\n")
        f.write("FALSE  ! fluctuation analysis\n")
        f.write("100  ! diffusion steps\n")
        f.write("TRUE  ! mirror file\n")
        f.write("FALSE  ! POV-Ray scene\n")
    with open(os.path.join(out, "positions.dat"), "w") as f:
        f.write(f"# {name}: labels on CB (CA for Gly) of {source}; planarity of the known labels {planarity:.3f}\n")
        f.write("# written by bench/networks/make_networks.py\n")
        for k, (lab, n) in enumerate(zip(labels, numbers)):
            chain, resnum, resname, atom, p = lab
            if k in known_set:
                f.write(f"{n:6d}  1  1  {p[0]:9.3f} {p[1]:9.3f} {p[2]:9.3f}\n")
            else:
                f.write(f"{n:6d}  0  1     chain {chain} {resname.capitalize()}{resnum} ({atom})\n")
        f.write("     0  0  0     end of list\n")
    with open(os.path.join(out, "distances.dat"), "w") as f:
        noise_text = "its uncertainty" if noise == 1.0 else f"{noise} of its uncertainty"
        f.write(f"# {name}: {len(pairs)} pairs, true {atom_kind(labels)} distance plus noise of {noise_text}\n")
        f.write("# label_a  label_b  distance(A)  uncertainty(A)\n")
        for a, b in pairs:
            sigma = round(float(rng.uniform(1.0, 2.5)), 1)
            measured = dist[a, b] + noise * sigma * float(rng.standard_normal())
            f.write(f"{numbers[a]:6d} {numbers[b]:6d} {measured:7.1f} {sigma:5.1f}\n")
        f.write("-9999  0  0.0  0.0\n")
    with open(os.path.join(out, "truth.tsv"), "w") as f:
        f.write("label\tchain\tresidue\tresname\tatom\tknown\tx\ty\tz\n")
        for k, (lab, n) in enumerate(zip(labels, numbers)):
            chain, resnum, resname, atom, p = lab
            f.write(f"{n}\t{chain.strip() or '-'}\t{resnum}\t{resname}\t{atom}\t{int(k in known_set)}\t"
                    f"{p[0]:.3f}\t{p[1]:.3f}\t{p[2]:.3f}\n")
    print(f"{name}: {n_labels} labels, {n_known} known (planarity {planarity:.3f}), {len(pairs)} pairs")


def atom_kind(labels):
    return "CB-CB (CA for Gly)" if any(l[3] == "CA" for l in labels) else "CB-CB"


def main():
    out_root = os.path.dirname(os.path.abspath(__file__))
    names = sys.argv[1:] or list(NETWORKS)
    for name in names:
        make(name, out_root)


if __name__ == "__main__":
    main()
