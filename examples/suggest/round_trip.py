#!/usr/bin/python3
"""One round of "which distance to measure next" on a network with known truth.

A label network is generated from random true positions (every label tied to
three earlier ones, a few extra pairs, optionally a few of the three left
out so that free motions remain; measured distances = truth + Gaussian
noise of their sigma). The program is run, the report is asked for K
suggestions, the suggested pairs are "measured" (true distance + noise of the
assumed sigma) and the program and the report run again. The same is done
with K random unmeasured pairs from the same measurable range. Accuracy is
the RMSD to the true positions after superposition (mirror allowed) of the
best-fitting model, of the best model of the first cluster, and the median
over the good models.

  /usr/bin/python3 round_trip.py QUORLANCE QUORLANCE_REPORT WORKDIR
        [--labels 24] [--extra 6] [--drop 0] [--k 3] [--draws 3] [--seed 1] [--configs 300]

One network, one round, to watch the rules at work. The benchmark behind the
figures of docs/suggest.md (networks from real structures, two rounds, many
draws, program and noise seeds, random pairs from exactly the report's
candidates) is bench/suggest_round_trip.py.
"""
import argparse
import csv
import os
import subprocess
import sys

import numpy as np


def make_truth(rng, labels):
    # Points in a ball of radius 28 A, no two closer than 8 A.
    pts = []
    while len(pts) < labels:
        p = rng.uniform(-28, 28, 3)
        if np.linalg.norm(p) <= 28 and all(np.linalg.norm(p - q) >= 8 for q in pts):
            pts.append(p)
    return np.array(pts)


def make_pairs(rng, truth, extra, drop):
    n = len(truth)
    d = np.linalg.norm(truth[:, None] - truth[None], axis=2)
    pairs = {(0, 1), (0, 2), (1, 2)}
    for l in range(3, n):
        # Three partners among the earlier labels, preferring near ones, as
        # an experimenter would pick measurable pairs.
        near = np.argsort(d[l, :l])[: min(l, 6)]
        for k in rng.choice(near, size=3, replace=False):
            pairs.add((int(k), l))
    # Each pair dropped from the labels' triples leaves a free motion.
    for pair in rng.choice(sorted(pairs - {(0, 1), (0, 2), (1, 2)}), size=drop, replace=False):
        pairs.discard((int(pair[0]), int(pair[1])))
    while extra > 0:
        a, b = sorted(rng.choice(n, size=2, replace=False))
        if (a, b) not in pairs and 15 <= d[a, b] <= 55:
            pairs.add((int(a), int(b)))
            extra -= 1
    return sorted(pairs)


def write_job(path, truth, measured, configs):
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, "job.inp"), "w") as f:
        f.write("# generated network with known true positions\n"
                "positions.dat  ! positions file\ndistances.dat  ! distance file\njob  ! PDB output\n"
                f"{configs}  ! configurations\n0.05  ! gradient threshold\nFALSE  ! fluctuation analysis\n"
                "100  ! diffusion steps\nFALSE  ! mirror file\nFALSE  ! POV-Ray scene\n")
    with open(os.path.join(path, "positions.dat"), "w") as f:
        f.write("# label  known  fit\n")
        for l in range(len(truth)):
            f.write(f"{l + 1:6d}  0  1\n")
        f.write("     0  0  0\n")
    with open(os.path.join(path, "distances.dat"), "w") as f:
        f.write("# label_a  label_b  distance  uncertainty\n")
        for (a, b), (dist, sigma) in measured.items():
            f.write(f"{a + 1:6d} {b + 1:6d} {dist:9.3f} {sigma:5.2f}\n")
        f.write(" -9999\n")


def read_models(pdb, labels):
    models, cur = [], []
    for line in open(pdb):
        if line.startswith("ATOM") or line.startswith("HETATM"):
            cur.append([float(line[30:38]), float(line[38:46]), float(line[46:54])])
        elif line.startswith("ENDMDL"):
            models.append(cur)
            cur = []
    if cur:
        models.append(cur)
    return np.array([m for m in models if len(m) == labels])


def proper_rmsd(a, b):
    u, _, vt = np.linalg.svd(a.T @ b)
    r = u @ np.diag([1.0, 1.0, np.sign(np.linalg.det(u @ vt))]) @ vt
    return float(np.sqrt(((a @ r - b) ** 2).sum(1).mean()))


def rmsd_to_truth(x, truth):
    # Best superposition, mirror image allowed: distances cannot tell the hand.
    a = x - x.mean(0)
    b = truth - truth.mean(0)
    return min(proper_rmsd(a, b), proper_rmsd(a * np.array([-1.0, 1.0, 1.0]), b))


def tsv(path):
    with open(path) as f:
        return list(csv.DictReader(f, delimiter="\t"))


def run_round(tools, path, truth, measured, configs, k):
    write_job(path, truth, measured, configs)
    subprocess.run([tools[0], "job.inp"], cwd=path, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    args = [tools[1], "job.inp"] + (["--suggest", str(k)] if k else [])
    out = subprocess.run(args, cwd=path, check=True, capture_output=True, text=True).stdout
    verdict = next(l.split(": ", 1)[1] for l in out.splitlines() if l.startswith("VERDICT"))
    models = read_models(os.path.join(path, "job.pdb"), len(truth))
    rows = tsv(os.path.join(path, "job_models.tsv"))
    chi2 = np.array([float(r["chi2"]) for r in rows])
    good = np.array([r["good"] == "1" for r in rows])
    clusters = tsv(os.path.join(path, "job_clusters.tsv"))
    rmsd = np.array([rmsd_to_truth(m, truth) for m in models])
    result = {
        "verdict": verdict,
        "best": rmsd[int(np.argmin(chi2))],
        "first_cluster": rmsd[int(clusters[0]["best_model"]) - 1],
        "median_good": float(np.median(rmsd[good])) if good.any() else float("nan"),
        "good": int(good.sum()),
        "clusters": len(clusters),
    }
    suggested = []
    if k:
        for r in tsv(os.path.join(path, "job_suggest.tsv")):
            suggested.append((int(r["label_a"]) - 1, int(r["label_b"]) - 1, r["rule"], float(r["sigma_A"])))
    return result, suggested, out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("quorlance")
    ap.add_argument("report")
    ap.add_argument("workdir")
    ap.add_argument("--labels", type=int, default=24)
    ap.add_argument("--extra", type=int, default=6)
    ap.add_argument("--drop", type=int, default=0)
    ap.add_argument("--k", type=int, default=3)
    ap.add_argument("--draws", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--configs", type=int, default=300)
    ap.add_argument("--sigma", type=float, default=2.0)
    opt = ap.parse_args()
    tools = (os.path.abspath(opt.quorlance), os.path.abspath(opt.report))

    rng = np.random.default_rng(opt.seed)
    truth = make_truth(rng, opt.labels)
    pairs = make_pairs(rng, truth, opt.extra, opt.drop)
    dist = lambda a, b: float(np.linalg.norm(truth[a] - truth[b]))
    measured = {(a, b): (dist(a, b) + rng.normal(0, opt.sigma), opt.sigma) for a, b in pairs}
    lo = min(v[0] for v in measured.values())
    hi = max(v[0] for v in measured.values())

    def fmt(r):
        return (f"{r['verdict']:<16} good {r['good']:4d}  clusters {r['clusters']:3d}  best {r['best']:5.1f} A  "
                f"first cluster {r['first_cluster']:5.1f} A  median good {r['median_good']:5.1f} A")

    print(f"network: {opt.labels} labels, {len(pairs)} pairs, sigma {opt.sigma} A, {opt.configs} models, seed {opt.seed}")
    base, suggested, summary = run_round(tools, os.path.join(opt.workdir, "round1"), truth, measured, opt.configs, opt.k)
    print("round 1:", fmt(base))
    for a, b, rule, s in suggested:
        print(f"  suggested {a + 1}-{b + 1} ({rule}), true {dist(a, b):.1f} A, assumed sigma {s:.2f} A")
    print("  summary section:")
    print("\n".join("    " + l for l in summary[summary.index("Suggestions:"):].splitlines()[:20]))

    unmeasured = [(a, b) for a in range(opt.labels) for b in range(a + 1, opt.labels)
                  if (a, b) not in measured and lo <= dist(a, b) <= hi]
    for draw in range(opt.draws):
        noise = np.random.default_rng(1000 + draw)
        more = dict(measured)
        for a, b, rule, s in suggested:
            more[(a, b)] = (dist(a, b) + noise.normal(0, s), s)
        r, _, _ = run_round(tools, os.path.join(opt.workdir, f"suggested{draw}"), truth, more, opt.configs, 0)
        print(f"suggested, noise draw {draw}: {fmt(r)}")
    for draw in range(opt.draws):
        pick = np.random.default_rng(2000 + draw)
        chosen = [unmeasured[i] for i in pick.choice(len(unmeasured), size=len(suggested), replace=False)]
        more = dict(measured)
        sigma = suggested[0][3] if suggested else opt.sigma
        for a, b in chosen:
            more[(a, b)] = (dist(a, b) + pick.normal(0, sigma), sigma)
        r, _, _ = run_round(tools, os.path.join(opt.workdir, f"random{draw}"), truth, more, opt.configs, 0)
        names = ", ".join(f"{a + 1}-{b + 1}" for a, b in chosen)
        print(f"random {names}: {fmt(r)}")


if __name__ == "__main__":
    sys.exit(main())
