#!/usr/bin/python3
"""Round trips of "which distance to measure next" on networks with known truth.

For every network of bench/networks/ named on the command line, every program
seed P and every noise seed Q:

  round 0   quorlance --seed P on the network as committed (with
            --fresh-measurements: its pairs measured afresh, true distance +
            Gaussian noise of the pair's sigma drawn from Q and the pair, so
            that every noise seed is an experiment on a network of its own);
            quorlance-report --suggest K names K pairs and lists every
            candidate in range;
  suggested the K pairs are "measured" (true distance + Gaussian noise of the
            assumed sigma, the noise drawn from Q and the pair), the program
            and the report run again (round 1) and suggest K more, which are
            measured and run in the same way (round 2);
  random    D times, K pairs drawn at random from the same candidates (what
            the report lists after its range filter) are measured and run
            (round 1); then K more from the candidates of that run (round 2).

Every run of a chain uses the same program seed P, and a pair gets the same
noise in every run of a noise seed. Accuracy is the RMSD to the truth over
all labels after the best superposition, mirror image allowed
(bench/networks/truth.py): the median over the good models (the ten
lowest-chi2 models when none is good) and the lowest-chi2 model. A comparison
is one suggested chain against one random chain of the same P and Q, round by
round; the suggested one wins when its figure is lower (a tie counts half).
An experiment is one (P, Q). The program seed matters little (2000 models
find the same minima), hence more noise seeds than program seeds.

    /usr/bin/python3 bench/suggest_round_trip.py BUILD WORKDIR
        [--networks ubq10:3,kia18:3,...]  NAME:K[:CONFIGURATIONS], default below
        [--program-seeds 1,2] [--noise-seeds 1,2,3,4,5] [--draws 20] [--workers 4]
        [--fresh-measurements] [--fresh-picks] [--search]

BUILD is a build folder (BUILD/quorlance, BUILD/src/report/quorlance-report).
The random chains depend on the rules only through the candidates, which the
range filter decides; --fresh-picks runs round 0 and the suggested chains
again (after a change of the rules) and keeps the random chains, checking
that the candidates are the same. --search runs quorlance-search (its seed P)
instead of quorlance, and the report on the search's models: the comparison
is then between the chi2 minima the picks lead to, without the spread of the
program's random starts (CONFIGURATIONS then changes nothing).
Each run is one process on one core (--stream-thread off, --threads 1); at
most --workers run at once. Finished runs are kept in WORKDIR/results.json, so
an interrupted benchmark goes on where it stopped. It prints the table of
docs/suggest.md and writes WORKDIR/table.md.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "networks"))
import truth as truth_module  # noqa: E402

DEFAULT_NETWORKS = "ubq10:3,ubq12:3,kia18:3,actin24:3,fab36:5:1000,fab36:5:100"
ALL_CANDIDATES = 100000  # --suggest this many lists every candidate in range


def read_network(name):
    folder = os.path.join(HERE, "networks", name)
    with open(os.path.join(folder, "positions.dat")) as f:
        positions = f.read()
    pairs = truth_module.read_pairs(folder)
    labels, xyz = truth_module.read_truth(folder)
    return {"name": name, "positions": positions, "pairs": pairs, "labels": labels, "truth": xyz,
            "true": {l: p for l, p in zip(labels, xyz)}}


def write_job(folder, net, base, added, configurations):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "job.inp"), "w") as f:
        f.write(f"# {net['name']} with {len(added)} added pairs\n"
                "positions.dat  ! positions file\ndistances.dat  ! distance file\njob  ! PDB output\n"
                f"{configurations}  ! configurations\n0.05  ! gradient threshold\nFALSE  ! fluctuation analysis\n"
                "100  ! diffusion steps\nFALSE  ! mirror file\nFALSE  ! POV-Ray scene\n")
    with open(os.path.join(folder, "positions.dat"), "w") as f:
        f.write(net["positions"])
    with open(os.path.join(folder, "distances.dat"), "w") as f:
        f.write("# label_a  label_b  distance(A)  uncertainty(A)\n")
        for a, b, d, s in base + added:
            f.write(f"{a:6d} {b:6d} {d:9.3f} {s:6.3f}\n")
        f.write("-9999  0  0.0  0.0\n")


def tsv(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]


def measured(net, pairs, sigma, noise_seed):
    """The pairs' true distances plus noise of their sigma (one for all, or per pair), the same for a pair
    whatever the run."""
    out = []
    for i, (a, b) in enumerate(pairs):
        true = float(np.linalg.norm(net["true"][a] - net["true"][b]))
        s = sigma[i] if isinstance(sigma, list) else sigma
        z = np.random.default_rng([noise_seed, a, b]).standard_normal()
        out.append((a, b, true + s * float(z), s))
    return out


def network_measured(net, noise_seed):
    return measured(net, [(a, b) for a, b, _, _ in net["pairs"]], [s for _, _, _, s in net["pairs"]], noise_seed)


def run(tools, folder, net, noise, added, configurations, seed, suggest):
    """One program run and its report: the accuracy figures, the verdict and the report's picks."""
    fresh, search = tools[2], tools[3]
    write_job(folder, net, network_measured(net, noise) if fresh else net["pairs"], added, configurations)
    if search:
        # The search's minimum instead of the program's ensemble: what the picks do to the
        # chi2 optimum itself, without the spread of random starts.
        subprocess.run([tools[3], "--seed", str(seed), "--threads", "1", "job.inp"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        name = "job_search" + ("" if seed == 1566 else f"_s{seed}")
        args = [tools[1], "--threads", "1", "job.inp", name + ".pdb"]
    else:
        subprocess.run([tools[0], "--seed", str(seed), "--stream-thread", "off", "job.inp"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        name = f"job_s{seed}"
        args = [tools[1], "--seed", str(seed), "--threads", "1", "job.inp"]
    args += ["--suggest", str(suggest)] if suggest else []
    out = subprocess.run(args, cwd=folder, check=True, capture_output=True, text=True).stdout
    verdict = next(l.split(": ", 1)[1] for l in out.splitlines() if l.startswith("VERDICT"))
    prefix = os.path.join(folder, name)
    rows = tsv(prefix + "_models.tsv")
    models = truth_module.read_models(prefix + ".pdb")
    chi2 = np.array([float(r["chi2"]) for r in rows])
    good = np.array([r["good"] == "1" for r in rows])
    rmsd = np.array([truth_module.rmsd_to_truth(net["truth"], np.array([models[int(r["model"])][l] for l in net["labels"]]))[0]
                     for r in rows])
    judged = good if good.any() else np.isin(np.arange(len(rows)), np.argsort(chi2, kind="stable")[:10])
    result = {"verdict": verdict, "good": int(good.sum()), "median_good": float(np.median(rmsd[judged])),
              "best": float(rmsd[int(np.argmin(chi2))]),
              "clusters": len(tsv(prefix + "_clusters.tsv"))}
    if suggest:
        picks = tsv(prefix + "_suggest.tsv")
        facts = json.load(open(prefix + "_report.json"))["suggestions"]
        result["picks"] = [(int(p["label_a"]), int(p["label_b"]), p["rule"]) for p in picks]
        result["sigma"] = facts["sigma_A"]
        result["in_range"] = facts["in_range"]
        result["made"] = facts["made"]
    shutil.rmtree(folder)
    return result


def task(chain):
    """One chain: (kind, network name, program seed, noise seed, draw), run to its end."""
    kind, name, k, configurations, seed, noise, draw, tools, workdir, base = chain
    net = read_network(name)
    tag = f"{name}_k{k}_c{configurations}_p{seed}_q{noise}"
    start = time.time()
    if kind == "base":
        r0 = run(tools, os.path.join(workdir, tag + "_base"), net, noise, [], configurations, seed, ALL_CANDIDATES)
        # The report's own first K picks: the rule asked for K (the listing goes on past K by the same rules,
        # and its first K are exactly what --suggest K gives).
        r0["suggested"] = r0["picks"][:k]
        # In label order: a random draw does not hang on the order the rules list them.
        r0["candidates"] = sorted((a, b) for a, b, _ in r0["picks"])
        del r0["picks"]
        return chain[:7], {"round0": r0, "seconds": time.time() - start}
    sigma = base["round0"]["sigma"]
    if kind == "suggested":
        first = [(a, b) for a, b, _ in base["round0"]["suggested"]]
        added = measured(net, first, sigma, noise)
        r1 = run(tools, os.path.join(workdir, f"{tag}_s1"), net, noise, added, configurations, seed, k)
        second = [(a, b) for a, b, _ in r1.get("picks", [])]
        added2 = added + measured(net, second, sigma, noise)
        r2 = run(tools, os.path.join(workdir, f"{tag}_s2"), net, noise, added2, configurations, seed, 0)
        return chain[:7], {"round1": r1, "round2": r2, "pairs1": first, "pairs2": second,
                          "seconds": time.time() - start}
    rng = np.random.default_rng([seed, noise, draw, 7])
    pool = base["round0"]["candidates"]
    first = [tuple(pool[i]) for i in rng.choice(len(pool), size=min(k, len(pool)), replace=False)]
    added = measured(net, first, sigma, noise)
    r1 = run(tools, os.path.join(workdir, f"{tag}_r{draw}_1"), net, noise, added, configurations, seed, ALL_CANDIDATES)
    pool1 = sorted((a, b) for a, b, _ in r1.get("picks", []))
    del r1["picks"]
    second = [tuple(pool1[i]) for i in rng.choice(len(pool1), size=min(k, len(pool1)), replace=False)] if pool1 else []
    added2 = added + measured(net, second, sigma, noise)
    r2 = run(tools, os.path.join(workdir, f"{tag}_r{draw}_2"), net, noise, added2, configurations, seed, 0)
    return chain[:7], {"round1": r1, "round2": r2, "pairs1": first, "pairs2": second, "seconds": time.time() - start}


def key_of(chain):
    return "|".join(str(x) for x in chain[:7])


def median(values):
    values = [v for v in values if v == v]
    return float(np.median(values)) if values else float("nan")


def short(verdict):
    return {"DETERMINED": "DET", "AMBIGUOUS": "AMB", "NOT_CONVERGED": "NC", "NO_FIT": "NO_FIT",
            "UNDERDETERMINED": "UND"}.get(verdict, verdict)


def verdicts(runs):
    counts = {}
    for r in runs:
        counts[short(r["verdict"])] = counts.get(short(r["verdict"]), 0) + 1
    return " ".join(f"{v} {n}" for v, n in sorted(counts.items(), key=lambda x: -x[1]))


def win(a, b):
    return 1.0 if a < b else 0.5 if a == b else 0.0


def state_class(r):
    """The state of an ensemble as the requirements group it."""
    v = r["verdict"]
    if v == "NOT_CONVERGED":
        return f"NC, {'5 or more' if r['good'] >= 5 else 'under 5'} good"
    return short(v)


CLASS_ORDER = ["AMB", "DET", "NC, 5 or more good", "NC, under 5 good", "UND", "NO_FIT"]


def table(results, networks, program_seeds, noise_seeds, draws):
    """One row per network, round and state before the round (the suggested chain's: what the report saw
    when it made the round's picks); then the same pooled over the networks."""
    header = ["| network (K, models) | round | before: state (experiments); good models | suggested: median good "
              "/ best-χ² (Å), verdicts after | random: median good / best-χ² (Å), verdicts after | suggested "
              "better in: median good / best-χ² (per experiment) | rules of the picks |",
              "|---|---|---|---|---|---|---|"]
    groups = {}
    for name, k, configurations in networks:
        for rnd in (1, 2):
            for p in program_seeds:
                for q in noise_seeds:
                    base = results[key_of(("base", name, k, configurations, p, q, 0))]
                    s = results[key_of(("suggested", name, k, configurations, p, q, 0))]
                    prior = base["round0"] if rnd == 1 else s["round1"]
                    picks = base["round0"]["suggested"] if rnd == 1 else s["round1"].get("picks", [])
                    randoms = [results[key_of(("random", name, k, configurations, p, q, d))][f"round{rnd}"]
                               for d in range(draws)]
                    groups.setdefault((name, k, configurations, rnd, state_class(prior)), []).append(
                        (prior, picks, s[f"round{rnd}"], randoms))

    def row(label, rnd, cls, items):
        s_runs = [i[2] for i in items]
        r_runs = [r for i in items for r in i[3]]
        wins_m = [win(i[2]["median_good"], r["median_good"]) for i in items for r in i[3]]
        wins_b = [win(i[2]["best"], r["best"]) for i in items for r in i[3]]
        per = [100 * np.mean([win(i[2]["median_good"], r["median_good"]) for r in i[3]]) for i in items]
        goods = [i[0]["good"] for i in items]
        rules = {}
        for i in items:
            for _, _, rule in i[1]:
                rules[rule] = rules.get(rule, 0) + 1
        good_text = f"{min(goods)}" if min(goods) == max(goods) else f"{min(goods)}–{max(goods)}"
        spread = f"{min(per):.0f} %" if len(per) == 1 else f"{min(per):.0f}–{max(per):.0f} %"
        return (f"| {label} | {rnd} | {cls} ({len(items)}); {good_text} | "
                f"**{median([r['median_good'] for r in s_runs]):.1f} / {median([r['best'] for r in s_runs]):.1f}**, "
                f"{verdicts(s_runs)} | {median([r['median_good'] for r in r_runs]):.1f} / "
                f"{median([r['best'] for r in r_runs]):.1f}, {verdicts(r_runs)} | "
                f"**{100 * np.mean(wins_m):.0f} %** / {100 * np.mean(wins_b):.0f} % of {len(wins_m)} ({spread}) | "
                + (", ".join(f"{n} {rule}" for rule, n in sorted(rules.items(), key=lambda x: -x[1]))
                   or "none: no suggestion under NO_FIT") + " |")

    lines = list(header)
    for name, k, configurations in networks:
        first = True
        for rnd in (1, 2):
            for cls in CLASS_ORDER:
                items = groups.get((name, k, configurations, rnd, cls))
                if not items:
                    continue
                lines.append(row(f"{name} ({k}, {configurations})" if first else "", rnd, cls, items))
                first = False
    lines += ["", "Pooled over the networks:", ""] + header
    for rnd in (1, 2):
        for cls in CLASS_ORDER:
            items = [i for (n, k, c, r, cl), v in groups.items() if r == rnd and cl == cls for i in v]
            if items:
                lines.append(row("all", rnd, cls, items))
    return "\n".join(lines), groups


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("workdir")
    ap.add_argument("--networks", default=DEFAULT_NETWORKS)
    ap.add_argument("--program-seeds", default="1,2")
    ap.add_argument("--noise-seeds", default="1,2,3,4,5")
    ap.add_argument("--draws", type=int, default=20)
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--fresh-picks", action="store_true")
    ap.add_argument("--fresh-measurements", action="store_true")
    ap.add_argument("--search", action="store_true")
    opt = ap.parse_args()
    build = os.path.abspath(opt.build)
    tools = (os.path.join(build, "quorlance"), os.path.join(build, "src", "report", "quorlance-report"),
             opt.fresh_measurements, os.path.join(build, "src", "search", "quorlance-search") if opt.search else None)
    workdir = os.path.abspath(opt.workdir)
    os.makedirs(workdir, exist_ok=True)
    # One way of measuring per folder: its results are not to be mixed.
    kind = ("fresh measurements" if opt.fresh_measurements else "committed measurements") + \
        (", quorlance-search" if opt.search else "")
    marker = os.path.join(workdir, "measurements.txt")
    if os.path.exists(marker) and open(marker).read().strip() != kind:
        sys.exit(f"{workdir} holds runs with {open(marker).read().strip()}, not {kind}")
    with open(marker, "w") as f:
        f.write(kind + "\n")
    networks = []
    for item in opt.networks.split(","):
        v = item.split(":")
        networks.append((v[0], int(v[1]), int(v[2]) if len(v) > 2 else 2000))
    program_seeds = [int(x) for x in opt.program_seeds.split(",")]
    noise_seeds = [int(x) for x in opt.noise_seeds.split(",")]
    store = os.path.join(workdir, "results.json")
    results = json.load(open(store)) if os.path.exists(store) else {}
    before = {}
    if opt.fresh_picks:
        before = {k: v for k, v in results.items() if k.startswith("base|")}
        results = {k: v for k, v in results.items() if k.startswith("random|")}

    def save():
        with open(store + ".tmp", "w") as f:
            json.dump(results, f)
        os.replace(store + ".tmp", store)

    def run_all(specs):
        todo = [s for s in specs if key_of(s) not in results]
        if not todo:
            return
        with concurrent.futures.ProcessPoolExecutor(max_workers=opt.workers) as pool:
            for done, (chain, value) in enumerate(pool.map(task, todo), 1):
                results[key_of(chain)] = value
                save()
                print(f"[{time.strftime('%H:%M:%S')}] {done}/{len(todo)} {key_of(chain)}: {value['seconds']:.0f} s",
                      file=sys.stderr, flush=True)

    bases = [("base", n, k, c, p, q, 0, tools, workdir, None) for n, k, c in networks for p in program_seeds
             for q in noise_seeds]
    run_all(bases)
    for k, v in before.items():
        if k in results and sorted(map(tuple, v["round0"]["candidates"])) != sorted(map(tuple, results[k]["round0"]["candidates"])):
            sys.exit(f"{k}: the candidates differ from those the random chains were drawn from; run without --fresh-picks")
    chains = []
    for n, k, c in networks:
        for p in program_seeds:
            for q in noise_seeds:
                base = results[key_of(("base", n, k, c, p, q, 0))]
                chains.append(("suggested", n, k, c, p, q, 0, tools, workdir, base))
                for d in range(opt.draws):
                    chains.append(("random", n, k, c, p, q, d, tools, workdir, base))
    # The longest networks first, so that the workers end together.
    chains.sort(key=lambda s: -s[3] * len(read_network(s[1])["labels"]))
    run_all(chains)
    text, _ = table(results, networks, program_seeds, noise_seeds, opt.draws)
    with open(os.path.join(workdir, "table.md"), "w") as f:
        f.write(text + "\n")
    print(text)


if __name__ == "__main__":
    main()
