"""Runs release the GIL: jobs on several Python threads run at once and give
the arrays they give alone."""

from __future__ import annotations

import threading
import time

import numpy as np

import quorlance


def test_four_jobs_on_four_threads(in_case):
    in_case("protease_all_switches")
    base = quorlance.read_control("control.inp")
    # Four different jobs: other seeds, one without the fluctuation analysis.
    jobs = [base.replace(n_configs=400, seed=s) for s in (1566, 1567, 1568)]
    jobs.append(base.replace(n_configs=400, fluctuation=False))

    start = time.perf_counter()
    alone = [job.run() for job in jobs]
    in_a_row = time.perf_counter() - start

    results: list = [None] * len(jobs)
    barrier = threading.Barrier(len(jobs))

    def work(k: int) -> None:
        barrier.wait()
        results[k] = jobs[k].run()

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(jobs))]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    at_once = time.perf_counter() - start

    for a, b in zip(alone, results):
        for name in ("x", "y", "z", "energy"):
            assert np.array_equal(getattr(a, name), getattr(b, name))
    print(f"\nfour jobs of 400 models: {in_a_row:.2f} s in a row, {at_once:.2f} s on four threads")


def test_callbacks_from_threads_arrive_in_order(in_case):
    in_case("lac_repressor_dna_5_labels")
    job = quorlance.read_control("control.inp")
    seen: dict[int, list] = {}

    def work(k: int) -> None:
        calls: list = []
        job.run(progress=lambda stage, i, n: calls.append((stage, i, n)))
        seen[k] = calls

    threads = [threading.Thread(target=work, args=(k,)) for k in range(3)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    n = job.n_configs
    assert all(calls == [("configurations", i, n) for i in range(n)] for calls in seen.values())
