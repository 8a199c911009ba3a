#!/usr/bin/python3
"""Recomputes the figures of a report's TSV files with numpy and scipy.

Usage: cross_check.py [--configurations N] QUORLANCE QUORLANCE_REPORT INPUT_DIR CONTROL [ENSEMBLE]

Copies INPUT_DIR to a fresh directory, runs QUORLANCE on CONTROL there
(with N configurations instead of the control file's, if given) unless
ENSEMBLE (a PDB file the program wrote) is given, runs the report and
checks its TSV files against an independent computation from the input
files and the ensemble. Exits 1 with the differences found.
"""

import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from scipy import stats

failures = []


def check(what, expected, got, tol):
    if isinstance(expected, float) and math.isnan(expected):
        ok = got == "NA"
    elif expected == math.inf:
        ok = got == "inf"
    else:
        ok = got not in ("NA", "inf") and abs(float(got) - expected) <= tol * max(1.0, abs(expected))
    if not ok:
        failures.append(f"{what}: expected {expected}, report has {got}")


def read_tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]


def data_lines(path):
    with open(path) as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines) and lines[i].startswith("#"):
        i += 1
    return lines[i:]


def read_control(path):
    values = [line.split()[0] for line in data_lines(path)]
    pdb = values[2] if values[2].endswith(".pdb") else values[2] + ".pdb"
    return values[0], values[1], pdb, values[5] == "TRUE"


def read_positions(path):
    labels = []
    for line in data_lines(path):
        f = line.split()
        number, known, fit = int(f[0]), int(f[1]), int(f[2])
        if number == 0:
            break
        # The program holds given coordinates and distances in single precision.
        xyz = [float(np.float32(v)) for v in f[3:6]] if known else [0.0, 0.0, 0.0]
        labels.append((number, known == 1, fit == 1, np.array(xyz)))
    return labels


def read_pairs(path, labels):
    index = {}
    for i, (number, _, _, _) in enumerate(labels):
        index[number] = i  # a repeated number resolves to the later label
    pairs = []
    for line in data_lines(path):
        f = line.split()
        if len(f) < 4 or int(f[0]) == -9999:
            break
        a, b = int(f[0]), int(f[1])
        pairs.append([a, b, index[a], index[b], float(np.float32(f[2])), float(np.float32(f[3])), False])
    listed = {frozenset((p[0], p[1])) for p in pairs}
    known = [i for i, l in enumerate(labels) if l[1]]
    for x in range(len(known)):
        for y in range(x + 1, len(known)):
            i, j = known[x], known[y]
            if frozenset((labels[i][0], labels[j][0])) in listed:
                continue
            d = np.linalg.norm(labels[i][3] - labels[j][3])
            pairs.append([labels[i][0], labels[j][0], i, j, float(np.float32(d)), 0.0, True])
    return pairs


def read_pdb(path, n):
    models, current = [], []
    with open(path) as f:
        for line in f:
            if line.startswith("ATOM"):
                # Coordinates wider than their columns run into each other;
                # each has exactly three decimals, as the program writes them.
                current.append([float(v) for v in re.findall(r"-?\d+\.\d{3}", line[26:])[:3]])
            elif line.startswith("ENDMDL"):
                assert len(current) == n
                models.append(current)
                current = []
    return np.array(models)


def superpose(moving, target, reflection):
    """moving, target: (k, 3). Returns moving mapped onto target."""
    cm, ct = moving.mean(axis=0), target.mean(axis=0)
    h = (moving - cm).T @ (target - ct)
    u, _, vt = np.linalg.svd(h)
    r = vt.T @ u.T
    if not reflection and np.linalg.det(r) < 0:
        vt[2] *= -1
        r = vt.T @ u.T
    return r, cm, ct


def rmsd(moving, target, reflection):
    r, cm, ct = superpose(moving, target, reflection)
    return math.sqrt(((((moving - cm) @ r.T) - (target - ct)) ** 2).sum(axis=1).mean())


def spreads(models, members, reference, fit):
    """Superposed on the mean, again and again, until the mean stops moving (1e-6 Å)."""
    target = models[reference]
    for passes in range(1, 201):
        placed = []
        for m in members:
            r, cm, _ = superpose(models[m][fit], target[fit], True)
            placed.append((models[m] - cm) @ r.T)
        mean = np.mean(placed, axis=0)
        moved = np.sqrt(((mean - target) ** 2).sum(axis=1)).max()
        target = mean
        if passes > 1 and moved <= 1e-6:
            break
    return np.sqrt(np.mean([((p - mean) ** 2).sum(axis=1) for p in placed], axis=0))


def rigidity(xyz, pairs, rows, weights):
    r = np.zeros((len(rows), 3 * len(xyz)))
    for k, p in enumerate(rows):
        a, b = pairs[p][2], pairs[p][3]
        u = xyz[a] - xyz[b]
        u /= np.linalg.norm(u)
        r[k, 3 * a:3 * a + 3] = weights[k] * u
        r[k, 3 * b:3 * b + 3] = -weights[k] * u
    return r


def set_configurations(path, count):
    """The control file's fourth value (after any leading # lines) becomes `count`."""
    with open(path) as f:
        lines = f.read().splitlines(keepends=True)
    values = 0
    for i, line in enumerate(lines):
        if line.startswith("#") and values == 0:
            continue
        values += 1
        if values == 4:
            lines[i] = f"{count} " + line.split(None, 1)[1] if len(line.split(None, 1)) > 1 else f"{count}\n"
            break
    with open(path, "w") as f:
        f.writelines(lines)


def main():
    args = sys.argv[1:]
    configurations = None
    if args[0] == "--configurations":
        configurations, args = int(args[1]), args[2:]
    program, report_program, input_dir, control = args[:4]
    ensemble = args[4] if len(args) > 4 else None
    work = tempfile.mkdtemp(prefix="quorlance-cross-")
    try:
        # The inputs only: a run in INPUT_DIR before leaves its outputs there.
        shutil.copy(os.path.join(input_dir, control), work)
        if configurations:
            set_configurations(os.path.join(work, control), configurations)
        positions_path, distances_path, pdb, fluctuation = read_control(os.path.join(work, control))
        for name in (positions_path, distances_path):
            shutil.copy(os.path.join(input_dir, name), os.path.join(work, name))
        if ensemble:
            shutil.copy(ensemble, os.path.join(work, pdb))
        else:
            subprocess.run([program, control], cwd=work, check=True, capture_output=True)
        subprocess.run([report_program, control], cwd=work, check=True, capture_output=True)
        prefix = os.path.join(work, pdb[:-4])
        run_checks(work, prefix, positions_path, distances_path, pdb, fluctuation)
    finally:
        shutil.rmtree(work)
    if failures:
        print("\n".join(failures[:60]))
        print(f"{len(failures)} differences")
        sys.exit(1)
    print("all figures agree")


def run_checks(work, prefix, positions_path, distances_path, pdb, fluctuation):
    labels = read_positions(os.path.join(work, positions_path))
    pairs = read_pairs(os.path.join(work, distances_path), labels)
    n = len(labels)
    models = read_pdb(os.path.join(work, pdb), n)
    report = json.load(open(prefix + "_report.json"))
    model_rows = read_tsv(prefix + "_models.tsv")
    pair_rows = read_tsv(prefix + "_pairs.tsv")
    cluster_rows = read_tsv(prefix + "_clusters.tsv")
    label_rows = read_tsv(prefix + "_labels.tsv")
    fit = [i for i, l in enumerate(labels) if l[2]]
    known = [i for i, l in enumerate(labels) if l[1]]

    kind = ["self" if p[2] == p[3] else "measured" if p[5] > 0 else "hard" for p in pairs]
    measured = [k for k, p in enumerate(pairs) if kind[k] == "measured"]
    hard = [k for k, p in enumerate(pairs) if kind[k] == "hard"]
    d = np.array([[np.linalg.norm(m[p[2]] - m[p[3]]) for p in pairs] for m in models])
    d0 = np.array([p[4] for p in pairs])
    sigma = np.array([p[5] for p in pairs])

    # Degrees of freedom: the rank at the best model, as a generic configuration.
    distinct = {}
    for k, p in enumerate(pairs):
        if kind[k] != "self":
            distinct.setdefault(frozenset((p[2], p[3])), k)
    distinct_hard = {frozenset((pairs[k][2], pairs[k][3])) for k in hard}
    z = (d[:, measured] - d0[measured]) / sigma[measured]
    chi2 = (z ** 2).sum(axis=1)
    best = int(np.argmin(chi2))
    s = np.linalg.svd(rigidity(models[best], pairs, list(distinct.values()), [1.0] * len(distinct)), compute_uv=False)
    rank = int((s > 1e-9 * s[0]).sum())
    check("rank", rank, str(report["network"]["rank"]), 0)
    dof = len(measured) if fluctuation else len(measured) + len(distinct_hard) - rank
    check("dof", dof, str(report["network"]["dof"]), 0)
    p_values = stats.chi2.sf(chi2, dof) if dof > 0 else np.full(len(models), np.nan)
    good = p_values >= 0.05 if dof > 0 else np.zeros(len(models), bool)

    for m, row in enumerate(model_rows):
        check(f"model {m + 1} chi2", chi2[m], row["chi2"], 1e-5)
        check(f"model {m + 1} p", p_values[m], row["p"], 1e-5)
        check(f"model {m + 1} n", len(measured), row["n"], 0)
        dev = d[m, measured] - d0[measured]
        check(f"model {m + 1} rms_dev", math.sqrt((dev ** 2).mean()), row["rms_dev_A"], 1e-4)
        worst = measured[int(np.argmax(np.abs(z[m])))]
        if row["worst_pair"] != f"{pairs[worst][0]}-{pairs[worst][1]}":
            failures.append(f"model {m + 1} worst pair: expected {pairs[worst][0]}-{pairs[worst][1]}, report has {row['worst_pair']}")
        if hard:
            check(f"model {m + 1} max hard dev", np.abs(d[m, hard] - d0[hard]).max(), row["max_hard_dev_A"], 1e-4)
        check(f"model {m + 1} rmsd to best", rmsd(models[m][fit], models[best][fit], True), row["rmsd_best_A"], 2e-3)
        if len(known) >= 3:
            target = np.array([labels[i][3] for i in known])
            mirror = models[m] * np.array([-1.0, 1.0, 1.0])
            check(f"model {m + 1} known rmsd", rmsd(models[m][known], target, False), row["known_rmsd_A"], 2e-3)
            check(f"model {m + 1} known rmsd mirror", rmsd(mirror[known], target, False), row["known_rmsd_mirror_A"], 2e-3)

    # Leverage and linearized precision from the full SVD of the weighted rigidity matrix.
    rows = [k for k in range(len(pairs)) if kind[k] != "self"]
    weights = [1.0 / sigma[k] if kind[k] == "measured" else 100.0 for k in rows]
    r = rigidity(models[best], pairs, rows, weights)
    u, sv, vt = np.linalg.svd(r, full_matrices=False)
    leverage = (u[:, :rank] ** 2).sum(axis=1)
    k_plus = vt[:rank].T @ np.diag(sv[:rank] ** -2.0) @ vt[:rank]
    centre = models[best][fit].mean(axis=0)
    t = np.zeros((3 * n, 6))
    for l in range(n):
        p = models[best][l] - centre
        t[3 * l:3 * l + 3, :3] = np.eye(3)
        t[3 * l:3 * l + 3, 3:] = -np.array([[0, -p[2], p[1]], [p[2], 0, -p[0]], [-p[1], p[0], 0]])
    rows_fit = np.concatenate([np.arange(3 * l, 3 * l + 3) for l in fit])
    projector = np.eye(3 * n) - t @ np.linalg.pinv(t[rows_fit]) @ np.eye(3 * n)[rows_fit]
    covariance = projector @ k_plus @ projector.T
    free = 3 * n - 6 - rank

    within_ref = good if good.any() else np.ones(len(models), bool)
    for k, row in enumerate(pair_rows):
        what = f"pair {k + 1} ({pairs[k][0]}-{pairs[k][1]})"
        check(what + " d_best", d[best, k], row["d_best_A"], 1e-4)
        check(what + " mean", d[:, k].mean(), row["mean_A"], 1e-4)
        check(what + " sd", d[:, k].std(), row["sd_A"], 1e-4)
        if good.any():
            check(what + " mean good", d[good, k].mean(), row["mean_good_A"], 1e-4)
            check(what + " sd good", d[good, k].std(), row["sd_good_A"], 1e-4)
        check(what + " max dev", np.abs(d[:, k] - d0[k]).max(), row["max_dev_A"], 1e-4)
        a, b = pairs[k][2], pairs[k][3]
        if labels[a][1] and labels[b][1]:
            check(what + " known distance", float(np.linalg.norm(labels[a][3] - labels[b][3])), row["known_distance_A"], 1e-4)
        if kind[k] != "measured":
            continue
        dev = np.abs(d[:, k] - d0[k])
        check(what + " within 1 sigma", (dev <= sigma[k]).mean(), row["within_1s"], 1e-4)
        check(what + " within 2 sigma", (dev <= 2 * sigma[k]).mean(), row["within_2s"], 1e-4)
        check(what + " median |z|", np.median(dev / sigma[k]), row["median_abs_z"], 1e-4)
        h = leverage[rows.index(k)]
        check(what + " leverage", h, row["leverage"], 1e-5)
        status = "unchecked" if h >= 1 - 1e-6 else None
        if status is None:
            stud = (d0[k] - d[best, k]) / (sigma[k] * math.sqrt(1 - h))
            check(what + " mde", 3 * sigma[k] / math.sqrt(1 - h), row["mde_A"], 1e-3)
            check(what + " studentized", stud, row["studentized"], 1e-3)
            close = (np.abs(d[within_ref, k] - d0[k]) <= 2 * sigma[k]).mean()
            status = "violated" if abs(stud) > 3 and close < 0.5 else None
        if status is None and labels[a][1] and labels[b][1] and not pairs[k][6]:
            dk = float(np.linalg.norm(labels[a][3] - labels[b][3]))
            status = "known-mismatch" if abs(dk - d0[k]) > 2 * sigma[k] else None
        if row["status"] != (status or "ok"):
            failures.append(f"{what} status: expected {status or 'ok'}, report has {row['status']}")

    # Clusters: greedy max-neighbour clustering of the clustered set.
    clustered = [m for m in range(len(models)) if good[m]] if good.sum() >= 2 else list(range(len(models)))
    dm = np.array([[rmsd(models[i][fit], models[j][fit], True) for j in clustered] for i in clustered])
    cutoff = report["options"]["cutoff_A"]
    unassigned = set(range(len(clustered)))
    sizes = []
    while unassigned:
        order = sorted(unassigned)
        counts = [sum(1 for j in order if j != i and dm[i, j] <= cutoff) for i in order]
        centre = order[int(np.argmax(counts))]
        members = [j for j in order if j == centre or dm[centre, j] <= cutoff]
        sizes.append(len(members))
        unassigned -= set(members)
    if sorted(sizes, reverse=True) != [int(c["size"]) for c in cluster_rows]:
        failures.append(f"cluster sizes: expected {sorted(sizes, reverse=True)}, report has {[c['size'] for c in cluster_rows]}")

    # Label spreads over all models and within the first cluster.
    first = [m for m in range(len(models)) if model_rows[m]["cluster"] == "1"]
    first_best = int(cluster_rows[0]["best_model"]) - 1
    spread_all = spreads(models, range(len(models)), best, fit)
    spread_first = spreads(models, first, first_best, fit)
    for row in label_rows:
        l = int(row["index"]) - 1
        check(f"label {row['label']} spread all", spread_all[l], row["spread_all_A"], 2e-3)
        check(f"label {row['label']} spread cluster", spread_first[l], row["spread_cluster_A"], 2e-3)
        if free == 0:
            check(f"label {row['label']} sigma_lin", math.sqrt(np.trace(covariance[3 * l:3 * l + 3, 3 * l:3 * l + 3])),
                  row["sigma_lin_A"], 1e-3)

    # The precision: sigma_lin without the directions of K+ whose linear sigma
    # exceeds the largest distance between two labels of the best model, and
    # under AMBIGUOUS and NOT_CONVERGED the larger of that and the good
    # models' rms distance to the placed model (superposed on it over the fit
    # labels, in the hand of the model's cluster where that is decided,
    # either hand otherwise).
    verdict = report["verdict"]
    if free == 0 and verdict not in ("NO_FIT", "UNDERDETERMINED"):
        extent = max(np.linalg.norm(models[best][a] - models[best][b]) for a in range(n) for b in range(n))
        values, vectors = np.linalg.eigh(k_plus)
        soft = values > extent ** 2
        check("soft directions", int(soft.sum()), str(len(report["soft_directions"]["sigma_A"])), 0)
        firm = projector @ (k_plus - (vectors[:, soft] * values[soft]) @ vectors[:, soft].T) @ projector.T
        placed = read_pdb(prefix + "_placed.pdb", n)[0]
        good_models = [m for m in range(len(models)) if good[m]]
        hand_of = {int(c["cluster"]): (c["hand"], c["hand_decided"] == "1") for c in cluster_rows}
        deviations = []
        for m in good_models:
            hand, decided = hand_of[int(model_rows[m]["cluster"])]
            x = models[m] * np.array([-1.0, 1.0, 1.0]) if decided and hand == "mirror" else models[m]
            r, cm, ct = superpose(x[fit], placed[fit], not decided)
            deviations.append((((x - cm) @ r.T + ct - placed) ** 2).sum(axis=1))
        spread_good = np.sqrt(np.mean(deviations, axis=0))
        widen = verdict in ("AMBIGUOUS", "NOT_CONVERGED") or soft.any()
        for row in label_rows:
            l = int(row["index"]) - 1
            sigma_firm = math.sqrt(np.trace(firm[3 * l:3 * l + 3, 3 * l:3 * l + 3]))
            check(f"label {row['label']} sigma_firm", sigma_firm, row["sigma_firm_A"], 1e-3)
            check(f"label {row['label']} spread_good", spread_good[l], row["spread_good_A"], 5e-3)
            expected = max(sigma_firm, spread_good[l]) if widen else sigma_firm
            check(f"label {row['label']} precision", expected, row["precision_A"], 5e-3)
        print(f"precision under {verdict}: {int(soft.sum())} soft directions")
    elif free == 0:
        for row in label_rows:
            check(f"label {row['label']} precision", math.nan, row["precision_A"], 0)


if __name__ == "__main__":
    main()
