"""Label positions from FRET distance restraints.

quorlance builds ensembles of 3D models of dye-label positions from measured
FRET distances, some labels with known coordinates. A job is read from a
control file or built from arrays; its run gives an Ensemble whose tables are
numpy arrays:

>>> import quorlance
>>> job = quorlance.Job(
...     labels=[(4, 1, 1, 12.257, 41.029, 19.831), (19, 1, 1, -10.464, 37.089, 1.318),
...             (43, 1, 1, 6.614, 7.418, -17.941), (35, 0, 1), (72, 0, 1)],
...     pairs=[(19, 4, 26.0, 2.0), (4, 35, 41.0, 1.6), (4, 72, 36.6, 1.7),
...            (19, 72, 24.3, 2.4), (35, 43, 39.4, 1.9), (43, 72, 30.0, 2.0)],
...     n_configs=100)
>>> ensemble = job.run()
>>> ensemble.xyz.shape
(100, 5, 3)

A run releases the GIL, so jobs on several Python threads run at once, and
Ctrl-C stops it with KeyboardInterrupt. Nothing is printed: messages and
progress go to the callbacks given, or nowhere.
"""

from __future__ import annotations

import operator
import os
from collections.abc import Callable
from typing import Any, Optional, Union

import numpy as np

from . import _core
from ._core import Ensemble, InputError, OutputError
from ._report import Report, report
from ._search import search
from ._av import AccessibleVolume, AvJob, av, av_job, dyes
from ._tables import label_table, pair_table

__version__: str = _core.__version__

__all__ = [
    "AccessibleVolume",
    "AvJob",
    "Ensemble",
    "InputError",
    "Job",
    "OutputError",
    "Report",
    "__version__",
    "av",
    "av_job",
    "default_seed",
    "dyes",
    "max_configs",
    "max_labels",
    "max_pairs",
    "read_control",
    "report",
    "search",
]

#: The seed of the program's default run.
default_seed: int = _core.default_seed
#: Capacities of a job.
max_labels: int = _core.max_labels
max_pairs: int = _core.max_pairs
max_configs: int = _core.max_configs

PathLike = Union[str, "os.PathLike[str]"]
#: messages(text): the console text, piece by piece, exactly as the program prints it.
MessageCallback = Callable[[str], Any]
#: progress(stage, i, n): item i (from 0) of n is starting; stage is
#: "configurations" or "fluctuation".
ProgressCallback = Callable[[str, int, int], Any]

_PARAMETERS = ("n_configs", "threshold", "fluctuation", "diffusion_steps", "mirror", "scene")


def _whole(value: Any, name: str) -> int:
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None
    return max(-(2**62), min(2**62, number))


class Job:
    """A run's inputs: labels, distance pairs and parameters.

    Parameters
    ----------
    labels
        One entry per label: its number (a positive integer), whether its
        position is known, whether it is used for fitting, and for a known
        label its x, y, z in Å. Given as a dict of columns (``number``,
        ``known``, ``fit`` and ``x``, ``y``, ``z`` or ``xyz``), a pandas
        DataFrame or numpy structured array with those columns, or a list of
        rows ``(number, known, fit)`` / ``(number, known, fit, x, y, z)``.
    pairs
        One entry per measured distance: label numbers ``a`` and ``b``, the
        ``distance`` and its uncertainty ``sigma`` in Å; the same forms, or
        rows ``(a, b, distance, sigma)``. Rows flagged ``appended`` (as in
        :attr:`pairs`) are left out, since the job appends the pairs between
        known labels itself.
    n_configs
        Models to build, 1 to 2000.
    threshold
        Gradient threshold: a relaxation ends when no label feels a larger
        force; above 0, at most 1.
    fluctuation
        Resample every label of every model by a Metropolis walk.
    diffusion_steps
        Steps of that walk (1 to 10000), when ``fluctuation`` is on.
    mirror, scene
        Whether the program's file set includes the mirror file and the
        POV-Ray scene.
    seed
        The random stream; the default is the program's.
    messages
        Gets the checks' console text (the warning about known labels not
        used for fitting); see also :attr:`warnings`.

    Values are checked as the program checks its files, and a value it
    would refuse raises :class:`InputError` with its message. Distances and
    coordinates are kept in single precision, as the readers keep them.
    For every two known labels whose pair is not listed, their distance is
    appended with sigma 0, as the program does.
    """

    def __init__(
        self,
        labels: Any,
        pairs: Any,
        *,
        n_configs: int = 2000,
        threshold: float = 0.05,
        fluctuation: bool = False,
        diffusion_steps: int = 100,
        mirror: bool = False,
        scene: bool = False,
        seed: int = default_seed,
        messages: Optional[MessageCallback] = None,
    ) -> None:
        lab = label_table(labels)
        par = pair_table(pairs)
        self._seed = _whole(seed, "seed")
        self._input = _core.make_input(
            lab["number"],
            lab["known"],
            lab["fit"],
            lab["xyz"],
            par["a"],
            par["b"],
            par["distance"],
            par["sigma"],
            n_configs=_whole(n_configs, "n_configs"),
            threshold=float(threshold),
            fluctuation=bool(fluctuation),
            diffusion_steps=_whole(diffusion_steps, "diffusion_steps"),
            mirror=bool(mirror),
            scene=bool(scene),
            seed=self._seed,
            messages=messages,
        )

    @classmethod
    def _from_input(cls, core_input: _core.Input, seed: int) -> "Job":
        job = cls.__new__(cls)
        job._input = core_input
        job._seed = seed
        return job

    # Inputs -----------------------------------------------------------------

    @property
    def labels(self) -> dict[str, np.ndarray]:
        """The label table: ``number``, ``known``, ``fit``, ``x``, ``y``,
        ``z`` (NaN for unknown labels), one entry per label in table order.
        ``pandas.DataFrame(job.labels)`` makes a frame of it."""
        return self._input.labels

    @property
    def pairs(self) -> dict[str, np.ndarray]:
        """The distance table: ``a``, ``b``, ``distance``, ``sigma`` and
        ``appended`` (the pairs between known labels the job added)."""
        return self._input.pairs

    @property
    def parameters(self) -> dict[str, Any]:
        """The run parameters; for a job read from a control file also the
        paths it names."""
        values = self._input.parameters
        values["seed"] = self._seed
        return values

    @property
    def n_configs(self) -> int:
        return self._input.parameters["n_configs"]

    @property
    def threshold(self) -> float:
        return self._input.parameters["threshold"]

    @property
    def fluctuation(self) -> bool:
        return self._input.parameters["fluctuation"]

    @property
    def diffusion_steps(self) -> int:
        return self._input.parameters["diffusion_steps"]

    @property
    def mirror(self) -> bool:
        return self._input.parameters["mirror"]

    @property
    def scene(self) -> bool:
        return self._input.parameters["scene"]

    @property
    def seed(self) -> int:
        return self._seed

    @property
    def n_labels(self) -> int:
        return self._input.n_labels

    @property
    def n_pairs(self) -> int:
        """Pairs in the table, the appended ones included."""
        return self._input.n_pairs

    @property
    def control_path(self) -> Optional[str]:
        """The control file the job was read from, or None."""
        return self._input.parameters.get("control_path")

    @property
    def warnings(self) -> list[str]:
        """What the readers warned about (the program's warning lines)."""
        return self._input.warnings

    def output_paths(self, seed: Optional[int] = None) -> Optional[dict[str, Optional[str]]]:
        """The files the program writes for this control file (``pdb``,
        ``mirror``, ``scene``; None for one it does not write), or None for
        a job made from arrays."""
        if not self._input.from_control:
            return None
        return self._input.output_paths(self._seed if seed is None else _whole(seed, "seed"))

    # Runs -------------------------------------------------------------------

    def run(
        self,
        progress: Optional[ProgressCallback] = None,
        *,
        messages: Optional[MessageCallback] = None,
        seed: Optional[int] = None,
        stream_thread: Optional[bool] = None,
    ) -> Ensemble:
        """Builds the ensemble: the models, their alignment and, when
        switched on, the fluctuation analysis.

        ``progress(stage, i, n)`` is told each model as it starts;
        ``messages(text)`` gets the console text the program would print.
        ``seed`` overrides the job's. ``stream_thread`` says whether the
        random numbers are drawn on a second thread (the same numbers either
        way): by default when a CPU besides the run's own is free as it
        starts (the process's CPUs, less the threads running on the machine);
        False leaves the CPUs to the other jobs when many run at once.

        The GIL is released while the run works, so runs on several threads
        proceed at once. Ctrl-C (SIGINT) stops a run on the main thread with
        KeyboardInterrupt; an exception raised by a callback stops it too,
        and is raised here.
        """
        return _core.run(
            self._input,
            self._seed if seed is None else _whole(seed, "seed"),
            progress=progress,
            messages=messages,
            owner=self,
            stream_thread=stream_thread,
        )

    def replace(self, **changes: Any) -> "Job":
        """A new job with some inputs changed: any of the constructor's
        arguments (labels, pairs, n_configs, ..., seed). The new job is one
        made from arrays (it writes no control-file file set)."""
        arguments: dict[str, Any] = {
            "labels": self.labels,
            "pairs": self.pairs,
            "seed": self._seed,
        }
        arguments.update({name: self._input.parameters[name] for name in _PARAMETERS})
        unknown = set(changes) - set(arguments) - {"messages"}
        if unknown:
            raise TypeError(f"replace() got unexpected arguments: {', '.join(sorted(unknown))}")
        arguments.update(changes)
        labels = arguments.pop("labels")
        pairs = arguments.pop("pairs")
        return Job(labels, pairs, **arguments)

    def __repr__(self) -> str:
        lab = self._input.labels
        p = self._input.parameters
        source = f" from {p['control_path']!r}" if "control_path" in p else ""
        return (
            f"<quorlance.Job{source}: {self.n_labels} labels ({int(lab['known'].sum())} known, "
            f"{int(lab['fit'].sum())} fit), {self.n_pairs} pairs ({self._input.n_appended} appended), "
            f"n_configs={p['n_configs']}, threshold={p['threshold']:g}, fluctuation={p['fluctuation']}, "
            f"seed={self._seed}>"
        )


def read_control(
    path: PathLike,
    *,
    seed: int = default_seed,
    messages: Optional[MessageCallback] = None,
) -> Job:
    """Reads a control file and the positions and distance files it names,
    exactly as the program does (those paths are taken as the program takes
    them: relative to the current directory), and appends the pairs between
    known labels. A file the program would refuse raises
    :class:`InputError` with the program's message. What the program warns
    of (a decimal comma that ends a list early, in its ``file:line:
    warning:`` form) is in :attr:`Job.warnings` and goes to ``messages``."""
    return Job._from_input(_core.read_control(os.fspath(path), messages=messages), _whole(seed, "seed"))
