#!/usr/bin/python3
"""Exposed sites of Debian-shipped structures: grid spacings against each other, and how far
the dye's mean position and FRET distances lie from the CB atoms.

Sites: residues with relative side-chain accessibility >= 40 % (freesasa), spread by
farthest-point sampling, PER_STRUCTURE of each of 1UBQ, 2JO4 (model 1), 1A0Q (chains H, L)
and 1D3Z (model 1); Alexa488-like dye (the default). For every site quorlance-av runs at
--spacing 0.5, 0.7 and 1.0 (and 0.7 with --stencil 7); the table gives how far the mean
positions move between them. For the pairs of sites of one structure whose <R_DA>_E lies in
30-80 A (R0 52 A, at 0.7 A) it gives |CB-CB - R_mp|, |R_mp - <R_DA>_E| and
|CB-CB - <R_DA>_E|.

    /usr/bin/python3 bench/av/site_survey.py BUILD_DIR [WORK_DIR]

Exits non-zero unless the spacings 0.5 and 1.0 agree per site to a 90th percentile of
0.4 A and a maximum of 0.8 A over at least 30 sites.
"""

import os
import subprocess
import sys
import tempfile

import numpy as np

FREESASA = "/usr/share/freesasa/test-data"
STRUCTURES = {
    "1ubq": (f"{FREESASA}/1ubq.pdb", "A"),
    "2jo4": (f"{FREESASA}/2jo4.pdb", None),
    "1a0q": (f"{FREESASA}/1a0q.pdb", "HL"),
    "1d3z": (f"{FREESASA}/1d3z.pdb", "A"),
}
PER_STRUCTURE = 12
R0 = 52.0


def exposed(path, chains):
    out = subprocess.run(["freesasa", path, "--format=rsa"], check=True, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        if line.startswith("RES"):
            chain, number, rel = line[8], int(line[9:13]), line[36:42].strip()
            if (chains is None or chain in chains) and rel != "N/A" and float(rel) >= 40.0:
                found.append((chain, number))
    return found


def cb_atoms(path):
    cb = {}
    with open(path) as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if line.startswith("ATOM") and line[12:16].strip() == "CB" and line[16] in " A":
                cb.setdefault((line[21], int(line[22:26])), np.array([float(line[30:38]), float(line[38:46]),
                                                                        float(line[46:54])]))
    return cb


def farthest(xyz, count):
    chosen = [0]
    d = np.linalg.norm(xyz - xyz[0], axis=1)
    while len(chosen) < min(count, len(xyz)):
        i = int(np.argmax(d))
        chosen.append(i)
        d = np.minimum(d, np.linalg.norm(xyz - xyz[i], axis=1))
    return sorted(chosen)


def read_tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]


def run_av(build, folder, path, extra, prefix):
    subprocess.run([f"{build}/src/av/quorlance-av", path, "sites.tsv", "--out", prefix] + extra, cwd=folder,
                   check=True, capture_output=True)
    return read_tsv(os.path.join(folder, f"{prefix}_av.tsv"))


def pct(values, q):
    return float(np.percentile(np.array(values), q))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    root = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="quorlance-av-survey-")
    moves = {"0.5 vs 1.0": [], "0.5 vs 0.7": [], "0.7 vs 1.0": [], "stencil 7 vs 5 (0.7)": []}
    to_cb, cb_mp, mp_e, cb_e, shorter = [], [], [], [], 0
    n_sites = 0
    for name, (path, chains) in STRUCTURES.items():
        folder = os.path.join(root, name)
        os.makedirs(folder, exist_ok=True)
        cb = cb_atoms(path)
        sites = [r for r in exposed(path, chains) if r in cb]
        sites = [sites[i] for i in farthest(np.array([cb[r] for r in sites]), PER_STRUCTURE)]
        with open(os.path.join(folder, "sites.tsv"), "w") as f:
            for k, (chain, number) in enumerate(sites):
                f.write(f"{k + 1}\t{chain}\t{number}\n")
        n_sites += len(sites)
        runs = {
            "0.5": run_av(build, folder, path, ["--spacing", "0.5"], "h05"),
            "0.7": run_av(build, folder, path, ["--r0", str(R0)], "h07"),
            "1.0": run_av(build, folder, path, ["--spacing", "1.0"], "h10"),
            "s7": run_av(build, folder, path, ["--stencil", "7"], "s7"),
        }
        xyz = {k: np.array([[float(r["x"]), float(r["y"]), float(r["z"])] for r in v]) for k, v in runs.items()}
        for label, (a, b) in {"0.5 vs 1.0": ("0.5", "1.0"), "0.5 vs 0.7": ("0.5", "0.7"), "0.7 vs 1.0": ("0.7", "1.0"),
                              "stencil 7 vs 5 (0.7)": ("s7", "0.7")}.items():
            moves[label] += list(np.linalg.norm(xyz[a] - xyz[b], axis=1))
        to_cb += [float(r["mp_to_attach_A"]) for r in runs["0.7"]]
        mp = xyz["0.7"]
        for r in read_tsv(os.path.join(folder, "h07_pairs.tsv")):
            a, b = int(r["label_a"]) - 1, int(r["label_b"]) - 1
            e = float(r["R_DA_E_A"])
            if not 30.0 <= e <= 80.0:
                continue
            d_cb = float(np.linalg.norm(cb[sites[a]] - cb[sites[b]]))
            d_mp = float(np.linalg.norm(mp[a] - mp[b]))
            cb_mp.append(abs(d_cb - d_mp))
            mp_e.append(abs(d_mp - e))
            cb_e.append(abs(d_cb - e))
            shorter += d_cb < d_mp
    print(f"{n_sites} exposed sites (relative side-chain accessibility >= 40 %) of {', '.join(STRUCTURES)}")
    print()
    print("| mean positions compared | median | 90th pct | max |")
    print("|---|---|---|---|")
    for label, v in moves.items():
        print(f"| {label} | {pct(v, 50):.3f} A | {pct(v, 90):.3f} A | {max(v):.3f} A |")
    print()
    print(f"{len(cb_mp)} pairs with <R_DA>_E in 30-80 A (R0 {R0:g} A), grid 0.7 A; CB-CB the shorter in {shorter}")
    print()
    print("| quantity | median | 90th pct | max |")
    print("|---|---|---|---|")
    print(f"| R_mp to CB | {pct(to_cb, 50):.1f} A (mean {np.mean(to_cb):.1f}, range {min(to_cb):.1f}-{max(to_cb):.1f}) | | |")
    for label, v in (("\\|CB-CB - R_mp\\|", cb_mp), ("\\|R_mp - <R_DA>_E\\|", mp_e), ("\\|CB-CB - <R_DA>_E\\|", cb_e)):
        print(f"| {label} | {pct(v, 50):.1f} A | {pct(v, 90):.1f} A | {max(v):.1f} A |")
    v = moves["0.5 vs 1.0"]
    ok = n_sites >= 30 and pct(v, 90) <= 0.4 and max(v) <= 0.8
    print()
    print(("PASS" if ok else "FAIL") + f": spacing 0.5 against 1.0, 90th percentile {pct(v, 90):.3f} A (at most 0.4), "
          f"max {max(v):.3f} A (at most 0.8), {n_sites} sites")
    print(f"files in {root}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
