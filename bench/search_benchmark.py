#!/usr/bin/python3
"""The specified search against quorlance-search on networks with known truth.

    /usr/bin/python3 bench/search_benchmark.py BUILD_DIR [options] [NETWORK ...]

For every network of bench/networks (all five by default), side by side in
one run and in this order:

  run       quorlance on the job as it stands (2000 models);
  search    quorlance-search with its defaults (and --threads, --seed);
  run=cpu   quorlance again with as many models as the search's CPU time
            buys at the first row's rate: replicas of 2000 (--replicas K)
            or, below one, one run of fewer models;

each followed by quorlance-report on what it wrote. A row gives the
models, the fraction that fit (the report's good models, p >= 0.05; and
those of them that keep the known labels' distances within 0.05 A, which
the report's chi2 leaves out), the
fraction within 5 A of the truth (RMSD over all labels after the best
superposition, mirror image allowed: truth.py), the verdict, the RMSD of
the first cluster's best model to the truth and the least RMSD among the
first cluster's models, and the wall and CPU time of the program (the
report's own time left out). The floor is the truth refitted: the RMSD of
the least-squares minimum reached from the truth, which no minimum search
can beat.

--seeds S1,S2,... runs only the search (and its report) once per seed and
prints one row per seed; --threads T (default 8) goes to every program.
Markdown tables on standard output; the work files stay in --work DIR
(default: a temporary folder, removed).
"""

import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "networks"))
import truth as truth_module  # noqa: E402

NETWORKS = ["ubq12", "kia18", "actin24", "fab36", "fab399"]


def timed(command, cwd):
    """(wall s, CPU s of the child) of one command, which must succeed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    wall = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed in {cwd}:\n{done.stderr[-2000:]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, done


def models_in(paths):
    """Every model of the files, in pooled order, as {label: xyz}."""
    out = []
    for p in paths:
        out.extend(m for _, m in sorted(truth_module.read_models(p).items()))
    return out


def judge(work, control, ensembles, prefix, threads, labels, truth_xyz):
    _, _, done = timed([args.report, "--threads", str(threads), "--out", prefix, control, *ensembles], work)
    with open(os.path.join(work, prefix + "_report.json")) as f:
        report = json.load(f)
    models = models_in([os.path.join(work, e) for e in ensembles])
    rmsd = np.array([truth_module.rmsd_to_truth(truth_xyz, np.array([m[l] for l in labels]))[0] for m in models])
    first = report["clusters"][0]
    members = [rmsd[k - 1] for k in first["members"]]
    return {
        "models": len(models),
        "fit": report["good_models"] / len(models),
        # Good with the known labels' distances kept (the report's chi2 leaves the hard pairs out).
        "fit_kept": float(np.mean([m["good"] and m["max_hard_dev_A"] <= 0.05 for m in report["models"]])),
        "within5": float(np.mean(rmsd <= 5.0)),
        "verdict": report["verdict"],
        "first_best": float(rmsd[first["best_model"] - 1]),
        "first_least": float(min(members)),
        "good_within5": int(np.sum((rmsd <= 5.0) & np.array([m["good"] for m in report["models"]]))),
        "best_chi2": min(m["chi2"] for m in report["models"]),
    }


def refit_floor(folder, labels, truth_xyz):
    """(chi2, RMSD to the truth) of the least-squares minimum reached from
    the truth: the measured pairs weighted by 1/sigma, the pairs between
    known labels the file does not list held at 0.01 A, as in the search."""
    from scipy.optimize import least_squares
    from scipy.sparse import csr_matrix

    index = {l: i for i, l in enumerate(labels)}
    known = {}
    with open(os.path.join(folder, "positions.dat")) as f:
        for line in f:
            v = line.split()
            if not v or v[0].startswith("#"):
                continue
            if int(v[0]) == 0:
                break
            if v[1] == "1":
                known[int(v[0])] = [float(x) for x in v[3:6]]
    pairs = [(index[a], index[b], d, s) for a, b, d, s in truth_module.read_pairs(folder)]
    listed = {frozenset((a, b)) for a, b, _, _ in pairs}
    ks = sorted(known)
    for i, a in enumerate(ks):
        for b in ks[i + 1:]:
            if frozenset((index[a], index[b])) not in listed:
                pairs.append((index[a], index[b], float(np.linalg.norm(np.subtract(known[a], known[b]))), 0.01))
    a = np.array([p[0] for p in pairs])
    b = np.array([p[1] for p in pairs])
    d = np.array([p[2] for p in pairs])
    sigma = np.array([p[3] for p in pairs])
    n = len(labels)

    def residuals(x):
        x = x.reshape(n, 3)
        return (np.linalg.norm(x[a] - x[b], axis=1) - d) / sigma

    rows = np.repeat(np.arange(len(pairs)), 6)
    cols = np.concatenate([3 * a[:, None] + np.arange(3), 3 * b[:, None] + np.arange(3)], axis=1).ravel()

    def jacobian(x):
        x = x.reshape(n, 3)
        diff = x[a] - x[b]
        u = diff / (np.linalg.norm(diff, axis=1) * sigma)[:, None]
        return csr_matrix((np.concatenate([u, -u], axis=1).ravel(), (rows, cols)), shape=(len(pairs), 3 * n))

    fit = least_squares(residuals, truth_xyz.ravel(), jac=jacobian, method="trf", x_scale="jac", xtol=1e-12,
                        ftol=1e-12, gtol=1e-12, tr_solver="lsmr")
    z = residuals(fit.x)
    measured = sigma > 0.011
    return float(np.sum(z[measured] ** 2)), truth_module.rmsd_to_truth(truth_xyz, fit.x.reshape(n, 3))[0]


def row(name, r, wall, cpu):
    return (f"| {name} | {r['models']} | {r['fit']:.3f} | {r['fit_kept']:.3f} | {r['within5']:.3f} | {r['good_within5']} | "
            f"{r['best_chi2']:.1f} | {r['verdict']} | {r['first_best']:.2f} | {r['first_least']:.2f} | "
            f"{wall:.1f} | {cpu:.1f} |")


HEADER = ("| network: method | models | fit | fit, known kept | within 5 A | good within 5 A | best chi2 | verdict | "
          "first cluster A | its closest A | wall s | CPU s |\n|---|---|---|---|---|---|---|---|---|---|---|---|")


def network_copy(name):
    folder = os.path.join(args.work_root, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(HERE, "networks", name), folder)
    labels, truth_xyz = truth_module.read_truth(folder)
    return folder, labels, truth_xyz


def compare(name):
    work, labels, truth_xyz = network_copy(name)
    t = str(args.threads)
    chi2, rmsd = refit_floor(work, labels, truth_xyz)
    lines = [f"| {name}: truth refitted (floor) | 1 | | | | | {chi2:.1f} | | {rmsd:.2f} | | | |"]
    wall, cpu, _ = timed([args.program, "job.inp"], work)
    r = judge(work, "job.inp", [f"{name}.pdb"], "run", args.threads, labels, truth_xyz)
    lines.append(row(f"{name}: run 2000", r, wall, cpu))
    run_cpu = cpu
    wall, cpu, _ = timed([args.search, "--threads", t, "job.inp"], work)
    r = judge(work, "job.inp", [f"{name}_search.pdb"], "search", args.threads, labels, truth_xyz)
    lines.append(row(f"{name}: search", r, wall, cpu))
    share = cpu / run_cpu
    if 0.9 <= share < 1.5:
        lines.append(f"| {name}: run = CPU | | | | | | | (the first row: the search took {share:.2f} times its CPU) | | | | |")
        return lines
    if share >= 1.5:
        k = int(round(share))
        wall, cpu, _ = timed([args.program, "--replicas", str(k), "--threads", t, "job.inp"], work)
        files = [f"{name}.pdb" if s == 1566 else f"{name}_s{s}.pdb" for s in range(1566, 1566 + k)]
        label = f"run = CPU ({k} x 2000)"
    else:
        count = max(10, min(2000, int(round(2000 * share))))
        with open(os.path.join(work, "job.inp")) as f:
            text = f.read().replace("2000  ! configurations", f"{count}  ! configurations")
        text = text.replace(f"{name}  ! PDB output", f"{name}_cpu  ! PDB output")
        with open(os.path.join(work, "job_cpu.inp"), "w") as f:
            f.write(text)
        wall, cpu, _ = timed([args.program, "job_cpu.inp"], work)
        files = [f"{name}_cpu.pdb"]
        label = f"run = CPU ({count})"
    r = judge(work, "job.inp", files, "equal", args.threads, labels, truth_xyz)
    lines.append(row(f"{name}: {label}", r, wall, cpu))
    return lines


def seeds(name, seed_list):
    work, labels, truth_xyz = network_copy(name)
    chi2, rmsd = refit_floor(work, labels, truth_xyz)
    lines = [f"| {name}: truth refitted (floor) | 1 | | | | | {chi2:.1f} | | {rmsd:.2f} | | | |"]
    for s in seed_list:
        wall, cpu, _ = timed([args.search, "--threads", str(args.threads), "--seed", str(s), "job.inp"], work)
        pdb = f"{name}_search.pdb" if s == 1566 else f"{name}_search_s{s}.pdb"
        r = judge(work, "job.inp", [pdb], f"seed{s}", args.threads, labels, truth_xyz)
        lines.append(row(f"{name}: search, seed {s}", r, wall, cpu))
    return lines


def main():
    global args
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("networks", nargs="*", default=NETWORKS)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--seeds", default="")
    parser.add_argument("--work", default="")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.program = os.path.join(args.build, "quorlance")
    args.search = os.path.join(args.build, "src", "search", "quorlance-search")
    args.report = os.path.join(args.build, "src", "report", "quorlance-report")
    args.work_root = args.work or tempfile.mkdtemp(prefix="quorlance-search-bench-")
    print(f"# {time.strftime('%Y-%m-%d %H:%M')}, load {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs, "
          f"--threads {args.threads}: {' '.join(sys.argv[1:])}")
    print(HEADER)
    try:
        for name in args.networks:
            lines = seeds(name, [int(s) for s in args.seeds.split(",")]) if args.seeds else compare(name)
            for line in lines:
                print(line, flush=True)
    finally:
        if not args.work:
            shutil.rmtree(args.work_root, ignore_errors=True)
    print(f"# done {time.strftime('%H:%M')}, load {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
