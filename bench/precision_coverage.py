#!/usr/bin/python3
"""Does the report's precision cover the real error? Measured on networks with known truth.

    /usr/bin/python3 bench/precision_coverage.py QUORLANCE QUORLANCE_REPORT [options]

For every network (bench/networks/NAME) it makes ensembles: --seeds replicas of
--small configurations each (quorlance --replicas) and the network's own run
(its control file, 2000 configurations), reports on each one alone and
compares the placed model (the first model of S_placed.pdb, superposed on the
truth over the fit labels; mirror image allowed unless the report decided the
hand) with the truth label by label. A label is covered when its true
position lies within 2 x its precision of the placed model. Per network and
verdict it prints the runs, the labels, the median error, and for the new
precision (precision_A), for sigma_lin alone and for the figure the B column
carried before (the first cluster's best model with the spread within the
first cluster) the fraction covered and the median precision over the
median error. It fails (exit 1) where the new precision covers less than 0.9
of the labels or its median exceeds 3 x the median error.

Options: --networks a,b,c (ubq12,kia18,actin24,fab36), --seeds N (20),
--small N (200 configurations), --threads N (8), --work DIR (a temporary
folder), --markdown (the table as docs/report.md has it).
"""

import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "networks"))
import truth as truth_lib  # noqa: E402


def read_tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]


def number(cell):
    return float("nan") if cell == "NA" else float(cell)


def fit_labels(folder):
    fit = []
    with open(os.path.join(folder, "positions.dat")) as f:
        for line in f:
            v = line.split()
            if not v or line.startswith("#"):
                continue
            if int(v[0]) == 0:
                break
            fit.append(v[2] == "1")
    return fit


def superposed(moving, target, points, reflection):
    cm, ct = moving[points].mean(0), target[points].mean(0)
    u, _, vt = np.linalg.svd((moving[points] - cm).T @ (target[points] - ct))
    r = vt.T @ u.T
    if not reflection and np.linalg.det(r) < 0:
        vt[2] *= -1
        r = vt.T @ u.T
    return (moving - cm) @ r.T + ct


def placed_models(path):
    """{cluster: model number in the file} from the REMARK lines, and the models."""
    clusters = {}
    with open(path) as f:
        for line in f:
            found = re.match(r"REMARK   1 MODEL (\d+): CLUSTER (\d+)", line)
            if found:
                clusters.setdefault(int(found.group(2)), int(found.group(1)))
    return clusters, truth_lib.read_models(path)


def judge(folder, prefix, labels, truth, fit):
    """Per label: error of the placed model, new precision; error and old figure of cluster 1's model."""
    report = json.load(open(prefix + "_report.json"))
    rows = {int(r["label"]): r for r in read_tsv(prefix + "_labels.tsv")}
    clusters, models = placed_models(prefix + "_placed.pdb")
    reflection = not report["hand"]["decided"]
    points = [i for i, f in enumerate(fit) if f]

    def error_of(model_number):
        xyz = np.array([models[model_number][label] for label in labels])
        return np.linalg.norm(superposed(xyz, truth, points, reflection) - truth, axis=1)

    new_error = error_of(1)
    old_error = error_of(clusters[1])
    new = np.array([number(rows[label]["precision_A"]) for label in labels])
    old = np.array([number(rows[label]["spread_cluster_A"]) for label in labels])
    lin = np.array([number(rows[label]["sigma_lin_A"]) for label in labels])
    return report["verdict"], new_error, new, old_error, old, lin


def make_ensembles(program, network, work, seeds, small, threads):
    """The ensembles of one network: (path, control) pairs."""
    folder = os.path.join(work, network)
    shutil.copytree(os.path.join(HERE, "networks", network), folder)
    runs = []
    subprocess.run([program, "job.inp"], cwd=folder, check=True, capture_output=True)
    runs.append((folder, "job.inp", [line.split()[0] for line in open(os.path.join(folder, "job.inp"))
                                     if not line.startswith("#")][2] + ".pdb"))
    if seeds > 0:
        text = open(os.path.join(folder, "job.inp")).read()
        small_job = re.sub(r"^2000 ", f"{small} ", text, count=1, flags=re.M)
        with open(os.path.join(folder, "small.inp"), "w") as f:
            f.write(small_job.replace(f"{network}  ! PDB output", f"{network}_small  ! PDB output"))
        subprocess.run([program, "--replicas", str(seeds), "--seed", "1", "--threads", str(threads), "small.inp"],
                       cwd=folder, check=True, capture_output=True)
        for seed in range(1, seeds + 1):
            runs.append((folder, "small.inp", f"{network}_small_s{seed}.pdb"))
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("report")
    parser.add_argument("--networks", default="ubq12,kia18,actin24,fab36")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--small", type=int, default=200)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--work")
    parser.add_argument("--markdown", action="store_true")
    args = parser.parse_args()
    args.program, args.report = os.path.abspath(args.program), os.path.abspath(args.report)

    work = args.work or tempfile.mkdtemp(prefix="quorlance-coverage-")
    cells = collections.defaultdict(lambda: collections.defaultdict(list))
    try:
        for network in args.networks.split(","):
            labels, truth = truth_lib.read_truth(os.path.join(HERE, "networks", network))
            fit = fit_labels(os.path.join(HERE, "networks", network))
            for folder, control, ensemble in make_ensembles(args.program, network, work, args.seeds, args.small,
                                                            args.threads):
                prefix = os.path.join(folder, ensemble[:-4])
                subprocess.run([args.report, "--threads", str(args.threads), control, ensemble], cwd=folder,
                               check=True, capture_output=True)
                verdict, new_error, new, old_error, old, lin = judge(folder, prefix, labels, truth, fit)
                cell = cells[(network, verdict)]
                cell["runs"].append(ensemble)
                cell["new_error"].extend(new_error)
                cell["new"].extend(new)
                cell["old_error"].extend(old_error)
                cell["old"].extend(old)
                cell["lin"].extend(lin)
    finally:
        if not args.work:
            shutil.rmtree(work)

    order = ["DETERMINED", "AMBIGUOUS", "NOT_CONVERGED", "NO_FIT", "UNDERDETERMINED"]
    head = ("network", "verdict", "runs", "labels", "median error A", "old: covered", "old: median/error",
            "sigma_lin: covered", "sigma_lin: median/error", "new: covered", "new: median/error")
    lines = []
    if args.markdown:
        lines.append("| " + " | ".join(head) + " |")
        lines.append("|" + "---|" * len(head))
    else:
        lines.append("\t".join(head))
    failed = []
    for (network, verdict), cell in sorted(cells.items(), key=lambda kv: (kv[0][0], order.index(kv[0][1]))):
        new_error, new = np.array(cell["new_error"]), np.array(cell["new"])
        old_error, old = np.array(cell["old_error"]), np.array(cell["old"])

        def figures(error, precision):
            if np.isnan(precision).all():
                return "none", "none"
            covered = float(np.mean(error <= 2.0 * precision))
            return f"{covered:.2f}", f"{np.median(precision) / max(np.median(error), 1e-9):.2f}"

        old_cov, old_ratio = figures(old_error, old)
        lin_cov, lin_ratio = figures(new_error, np.array(cell["lin"]))
        new_cov, new_ratio = figures(new_error, new)
        if new_cov != "none" and (float(new_cov) < 0.9 or float(new_ratio) > 3.0):
            failed.append(f"{network} {verdict}")
        row = (network, verdict, str(len(cell["runs"])), str(len(new)), f"{np.median(new_error):.2f}", old_cov,
               old_ratio, lin_cov, lin_ratio, new_cov, new_ratio)
        lines.append(("| " + " | ".join(row) + " |") if args.markdown else "\t".join(row))
    print("\n".join(lines))
    if failed:
        print("below 0.9 covered or above 3 x the median error: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
