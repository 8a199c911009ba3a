"""The sigma-weighted global search (quorlance-search) from Python."""

from __future__ import annotations

import operator
import os
from collections.abc import Callable
from typing import TYPE_CHECKING, Any, Optional, Union

from . import _core

if TYPE_CHECKING:
    from . import Job

PathLike = Union[str, "os.PathLike[str]"]


def _count(value: Any, name: str) -> int:
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None
    return max(-(2**31), min(2**31 - 1, number))


def search(
    job: Union["Job", PathLike],
    *,
    starts: int = 32,
    beam: int = 16,
    dimensions: int = 8,
    threads: Optional[int] = None,
    seed: Optional[int] = None,
    time_limit: Optional[float] = None,
    progress: Optional[Callable[[str, int, int], Any]] = None,
    messages: Optional[Callable[[str], Any]] = None,
) -> "_core.SearchResult":
    """Searches for the models of lowest chi2, as ``quorlance-search`` does.

    ``job`` is a :class:`Job` or the path of a control file. ``starts``
    independent starts run (start 1 and every fourth after it a beam
    build-up of width ``beam`` where the network allows one, the others
    lifted to ``dimensions`` dimensions), ``threads`` at once (by default
    one per CPU the process may use; the models do not depend on it), from
    ``seed`` (by default the job's). With ``time_limit`` (seconds) the search
    stops then with the starts that finished; ``time_limit_reached`` says so.
    ``progress("starts", i, n)`` is told as starts finish.

    The models come lowest chi2 first, one copy of each (models within
    0.5 Å over the fit labels, mirror image allowed, are one); the
    result's ``write_outputs()`` writes the command's files for a job read
    from a control file, ``write(path)`` a PDB file and its table anywhere.
    Bad inputs raise :class:`InputError` with the program's message, bad
    options ValueError; Ctrl-C raises KeyboardInterrupt.
    """
    from . import Job, read_control

    if not hasattr(_core, "search"):
        raise RuntimeError("this quorlance module was built without the search (it needs Ceres: libceres-dev)")
    if not isinstance(job, Job):
        job = read_control(job, messages=messages)
    forward = None
    if progress is not None:
        def forward(_stage: str, i: int, n: int) -> Any:
            return progress("starts", i, n)
    return _core.search(
        job._input,
        _count(starts, "starts"),
        _count(beam, "beam"),
        _count(dimensions, "dimensions"),
        0 if threads is None else max(1, _count(threads, "threads")),
        job.seed if seed is None else _count(seed, "seed"),
        0.0 if time_limit is None else float(time_limit),
        progress=forward,
        messages=messages,
    )
