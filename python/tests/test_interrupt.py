"""Ctrl-C stops a run with KeyboardInterrupt, and a callback's exception
stops it too; the module stays usable afterwards."""

from __future__ import annotations

import os
import signal
import threading
import time
from pathlib import Path

import pytest

import quorlance


def long_job() -> quorlance.Job:
    # Minutes of work if nothing stops it.
    return quorlance.read_control("job.inp").replace(n_configs=2000)


def test_sigint_during_a_run(in_case):
    expected = in_case("large_network_399_labels")
    job = long_job()
    started: list[int] = []
    sent: list[float] = []

    def interrupt() -> None:
        time.sleep(0.1)
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    def progress(stage, i, n):
        started.append(i)
        if i == 1:  # the signal comes while the run works, the GIL released
            threading.Thread(target=interrupt).start()

    with pytest.raises(KeyboardInterrupt):
        job.run(progress=progress)
    latency = time.perf_counter() - sent[0]
    # Stopped part-way, not after the last model.
    assert 0 < len(started) < job.n_configs
    print(f"\nstopped after {len(started)} of {job.n_configs} models, {latency * 1000:.0f} ms after the signal")

    # The interrupt left nothing behind: the reference run still gives its bytes.
    quorlance.read_control("job.inp").run().write_pdb("after.pdb")
    assert Path("after.pdb").read_bytes() == (expected / "job.pdb").read_bytes()


def test_a_custom_sigint_handler_is_left_alone(in_case):
    in_case("lac_repressor_dna_5_labels")
    job = quorlance.read_control("control.inp").replace(n_configs=300)
    calls: list[int] = []
    previous = signal.signal(signal.SIGINT, lambda signum, frame: calls.append(signum))
    try:
        def interrupt_at_start(stage, i, n):
            if i == 0:
                os.kill(os.getpid(), signal.SIGINT)

        ensemble = job.run(progress=interrupt_at_start)
    finally:
        signal.signal(signal.SIGINT, previous)
    # The handler ran (inside the run) and did not raise: the run finished.
    assert calls == [signal.SIGINT] and ensemble.n_models == 300


class Stop(Exception):
    pass


@pytest.mark.parametrize("where", ["progress", "messages"])
def test_an_exception_in_a_callback_stops_the_run(where, in_case):
    in_case("large_network_399_labels")
    job = long_job()
    started: list[int] = []

    def progress(stage, i, n):
        started.append(i)
        if where == "progress" and i == 3:
            raise Stop("from progress")

    def messages(text):
        if where == "messages" and len(started) == 3:
            raise Stop("from messages")

    with pytest.raises(Stop, match=f"from {where}"):
        job.run(progress=progress, messages=messages)
    assert len(started) < 10
