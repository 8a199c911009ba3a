#!/usr/bin/python3
"""Round trip: dye labels on Debian-shipped structures, FRET-like distances, three ways to type them.

For each structure a network of 15 labels on exposed residues (relative side-chain
accessibility >= 40 % by freesasa), spread by farthest-point sampling, 4 of them known
(the farthest apart, not in one plane). The truth is every label's AV mean position
(quorlance-av, Alexa488-like dye, grid 0.7 A); the measured distances are <R_DA>_E of the
true clouds (R0 52 A) plus Gaussian noise of sigma 1.5 A, for pairs whose <R_DA>_E lies in
30-80 A (every unknown label in at least three, no pair of two known labels). Each noise
seed is run three ways, 300 models each:

  cb      the known labels typed at their CB atoms, the distances as measured;
  av      `quorlance-av STRUCTURE known.tsv --job cb.inp --measured E --r0 52`: the known
          labels at their AV means, every distance converted by the cubic fitted on the
          known sites' clouds moved apart;
  exact   the known labels at their AV means, every distance moved by its own pair's true
          offset R_mp - <R_DA>_E.

Then `quorlance` and `quorlance-report` on each; the RMSD over all labels to the truth (mirror
allowed) of the lowest-chi2 model and of the first cluster's best model, and the verdict.

    /usr/bin/python3 bench/av/round_trip.py BUILD_DIR [WORK_DIR] [--seeds 1,2,3]

prints a table and the checks; WORK_DIR (default a temporary folder) keeps every file.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "networks"))
from truth import read_models, rmsd_to_truth  # noqa: E402

FREESASA = "/usr/share/freesasa/test-data"
# name: structure, chains, network seed
STRUCTURES = {
    "1ubq": (f"{FREESASA}/1ubq.pdb", "A", 21),
    "2jo4": (f"{FREESASA}/2jo4.pdb", None, 22),
    "1a0q": (f"{FREESASA}/1a0q.pdb", "HL", 23),
}
N_LABELS, N_KNOWN, N_PAIRS, SIGMA, R0 = 15, 4, 52, 1.5, 52.0
RANGE = (30.0, 80.0)
MODELS = 300


def exposed_residues(path, chains):
    """(chain, number) of residues with relative side-chain accessibility >= 40 %, in file order."""
    out = subprocess.run(["freesasa", path, "--format=rsa"], check=True, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        if not line.startswith("RES"):
            continue
        chain, number = line[8], line[9:13]
        rel_side = line[36:42].strip()
        if chains is not None and chain not in chains:
            continue
        if rel_side != "N/A" and float(rel_side) >= 40.0:
            found.append((chain, int(number)))
    return found


def cb_atoms(path):
    """{(chain, number): CB xyz} of the first model."""
    cb = {}
    with open(path) as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if line.startswith("ATOM") and line[12:16].strip() == "CB" and line[16] in " A":
                key = (line[21], int(line[22:26]))
                cb.setdefault(key, np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])]))
    return cb


def farthest(xyz, count, start):
    chosen = [start]
    d = np.linalg.norm(xyz - xyz[start], axis=1)
    while len(chosen) < count:
        i = int(np.argmax(d))
        chosen.append(i)
        d = np.minimum(d, np.linalg.norm(xyz - xyz[i], axis=1))
    return chosen


def read_tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]


def run(cmd, cwd):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)} failed in {cwd}:\n{r.stderr}")
    return r


def write_job(folder, name, known_xyz, labels, pairs):
    """A job in the program's formats; known_xyz: {label: xyz} of the known labels."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"{name}.inp"), "w") as f:
        f.write(f"# round trip: {name}\n{name}_positions.dat  ! positions\n{name}_distances.dat  ! distances\n"
                f"{name}  ! PDB output\n{MODELS}  ! configurations\n0.05  ! gradient threshold\nFALSE  ! fluctuation\n"
                "100  ! diffusion steps\nTRUE  ! mirror\nFALSE  ! POV-Ray\n")
    with open(os.path.join(folder, f"{name}_positions.dat"), "w") as f:
        for label in labels:
            if label in known_xyz:
                p = known_xyz[label]
                f.write(f"{label:6d}  1  1  {p[0]:10.3f} {p[1]:10.3f} {p[2]:10.3f}\n")
            else:
                f.write(f"{label:6d}  0  1\n")
        f.write("     0  0  0\n")
    with open(os.path.join(folder, f"{name}_distances.dat"), "w") as f:
        for a, b, d, s in pairs:
            f.write(f"{a:6d} {b:6d} {d:9.3f} {s:5.2f}\n")
        f.write("-9999 0 0.0 0.0\n")


def judge(build, folder, name, truth):
    run([f"{build}/quorlance", f"{name}.inp"], folder)
    run([f"{build}/src/report/quorlance-report", f"{name}.inp", "--out", f"{name}_r", "--threads", "4"], folder)
    report = json.load(open(os.path.join(folder, f"{name}_r_report.json")))
    models = read_tsv(os.path.join(folder, f"{name}_r_models.tsv"))
    clusters = read_tsv(os.path.join(folder, f"{name}_r_clusters.tsv"))
    ensemble = read_models(os.path.join(folder, f"{name}.pdb"))
    labels = sorted(truth)
    truth_xyz = np.array([truth[l] for l in labels])

    def rmsd(model):
        xyz = np.array([ensemble[model][l] for l in labels])
        return rmsd_to_truth(truth_xyz, xyz)[0]

    best = min(models, key=lambda m: float(m["chi2"]))
    first = int(clusters[0]["best_model"]) if clusters else int(best["model"])
    verdict = report["verdict"]["verdict"] if isinstance(report.get("verdict"), dict) else report.get("verdict")
    return verdict, rmsd(int(best["model"])), rmsd(first)


def network(build, root, name, seeds):
    path, chains, net_seed = STRUCTURES[name]
    rng = np.random.default_rng(net_seed)
    folder = os.path.join(root, name)
    os.makedirs(folder, exist_ok=True)
    cb = cb_atoms(path)
    exposed = [r for r in exposed_residues(path, chains) if r in cb]
    xyz = np.array([cb[r] for r in exposed])
    picked = sorted(farthest(xyz, N_LABELS, 0))
    residues = [exposed[i] for i in picked]
    labels = list(range(1, N_LABELS + 1))
    sub = np.array([cb[r] for r in residues])
    known_idx = sorted(farthest(sub, N_KNOWN, int(np.argmin(np.linalg.norm(sub - sub.mean(0), axis=1)))))
    s = np.linalg.svd(sub[known_idx] - sub[known_idx].mean(0), compute_uv=False)
    assert s[-1] / s[0] >= 0.05, f"{name}: known labels in one plane"
    known = [labels[i] for i in known_idx]

    # The truth: every label's cloud.
    with open(os.path.join(folder, "all.tsv"), "w") as f:
        for label, (chain, number) in zip(labels, residues):
            f.write(f"{label}\t{chain}\t{number}\n")
    with open(os.path.join(folder, "known.tsv"), "w") as f:
        for label, (chain, number) in zip(labels, residues):
            if label in known:
                f.write(f"{label}\t{chain}\t{number}\n")
    run([f"{build}/src/av/quorlance-av", path, "all.tsv", "--r0", str(R0), "--out", "truth"], folder)
    mp = {int(r["label"]): np.array([float(r["x"]), float(r["y"]), float(r["z"])])
          for r in read_tsv(os.path.join(folder, "truth_av.tsv"))}
    pair = {(int(r["label_a"]), int(r["label_b"])): (float(r["R_mp_A"]), float(r["R_DA_E_A"]))
            for r in read_tsv(os.path.join(folder, "truth_pairs.tsv"))}

    # The measured pairs.
    candidates = [(a, b) for (a, b), (_, e) in sorted(pair.items())
                  if RANGE[0] <= e <= RANGE[1] and not (a in known and b in known)]
    order = rng.permutation(len(candidates))
    chosen, count = set(), {l: 0 for l in labels}
    for label in labels:
        if label in known:
            continue
        mine = [candidates[i] for i in order if label in candidates[i] and candidates[i] not in chosen]
        for p in mine[:max(0, 3 - count[label])]:
            chosen.add(p)
            count[p[0]] += 1
            count[p[1]] += 1
    for i in order:
        if len(chosen) >= N_PAIRS:
            break
        chosen.add(candidates[i])
    pairs = sorted(chosen)
    assert all(count[l] >= 3 for l in labels if l not in known), f"{name}: a label has fewer than 3 pairs"

    rows = []
    for seed in seeds:
        noise = np.random.default_rng(1000 * net_seed + seed)
        measured = [(a, b, pair[(a, b)][1] + SIGMA * float(noise.standard_normal()), SIGMA) for a, b in pairs]
        sub_folder = os.path.join(folder, f"seed{seed}")
        os.makedirs(sub_folder, exist_ok=True)
        shutil.copy(path, os.path.join(sub_folder, "structure.pdb"))
        shutil.copy(os.path.join(folder, "known.tsv"), os.path.join(sub_folder, "known.tsv"))
        cb_known = {l: cb[residues[labels.index(l)]] for l in known}
        write_job(sub_folder, "cb", cb_known, labels, measured)
        run([f"{build}/src/av/quorlance-av", "structure.pdb", "known.tsv", "--job", "cb.inp", "--measured", "E",
             "--r0", str(R0), "--out", "av", "--threads", "4"], sub_folder)
        exact = [(a, b, d + pair[(a, b)][0] - pair[(a, b)][1], s) for a, b, d, s in measured]
        write_job(sub_folder, "exact", {l: mp[l] for l in known}, labels, exact)
        # The rounding of the positions file: the truth as the jobs hold it.
        for variant in ("cb", "av", "exact"):
            verdict, best, first = judge(build, sub_folder, variant, mp)
            rows.append((name, seed, variant, verdict, best, first))
            print(f"{name}\tseed {seed}\t{variant}\t{verdict}\t{best:.2f}\t{first:.2f}", flush=True)
    return rows, len(pairs)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    seeds = [1, 2, 3]
    for a in sys.argv[1:]:
        if a.startswith("--seeds="):
            seeds = [int(s) for s in a.split("=", 1)[1].split(",")]
    if not args:
        sys.exit(__doc__)
    build = os.path.abspath(args[0])
    root = os.path.abspath(args[1]) if len(args) > 1 else tempfile.mkdtemp(prefix="quorlance-av-round-trip-")
    os.makedirs(root, exist_ok=True)
    rows, pair_counts = [], {}
    for name in STRUCTURES:
        r, n = network(build, root, name, seeds)
        rows += r
        pair_counts[name] = n
    print()
    print("| structure | measured pairs | variant | verdicts | best-chi2 RMSD (median, A) | first-cluster RMSD (median, A) |")
    print("|---|---|---|---|---|---|")
    med = {}
    for variant in ("cb", "av", "exact"):
        for name in list(STRUCTURES) + ["all"]:
            sel = [r for r in rows if r[2] == variant and (name == "all" or r[0] == name)]
            verdicts = {}
            for r in sel:
                verdicts[r[3]] = verdicts.get(r[3], 0) + 1
            text = ", ".join(f"{v} {n}" for v, n in sorted(verdicts.items()))
            best = float(np.median([r[4] for r in sel]))
            first = float(np.median([r[5] for r in sel]))
            if name == "all":
                med[variant] = (best, first, sum(1 for r in sel if r[3] != "NO_FIT"), len(sel))
            print(f"| {name} | {pair_counts.get(name, sum(pair_counts.values()))} | {variant} | {text} | {best:.2f} | {first:.2f} |")
    cb, av, exact = med["cb"], med["av"], med["exact"]
    print()
    print(f"conversion / exact offsets, median best-chi2 RMSD: {av[0] / exact[0]:.2f} (at most 1.75)")
    print(f"conversion / CB typing: {av[0] / cb[0]:.2f} (at most 0.25)")
    print(f"conversion fits (not NO_FIT) in {av[2]} of {av[3]} runs (at least two thirds)")
    ok = av[0] <= 1.75 * exact[0] and av[0] <= 0.25 * cb[0] and 3 * av[2] >= 2 * av[3]
    print("PASS" if ok else "FAIL")
    print(f"files in {root}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
