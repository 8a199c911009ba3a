"""The report on an ensemble, its tables as numpy columns or DataFrames."""

from __future__ import annotations

import os
from collections.abc import Sequence
from typing import TYPE_CHECKING, Any, Optional, Union

import numpy as np

from . import _core
from ._tables import floats, input_error, integers

if TYPE_CHECKING:
    from . import Job

Table = Any  # a pandas DataFrame, or a dict of numpy arrays
TABLES = ("models", "pairs", "clusters", "labels", "profile", "suggestions")


def _want_frames(as_frame: Optional[bool]) -> bool:
    if as_frame is False:
        return False
    try:
        import pandas  # noqa: F401
    except ImportError:
        if as_frame:
            raise
        return False
    return True


class Report:
    """What a report finds in an ensemble: the verdict first, then the tables.

    The tables are those of quorlance-report's TSV files, with the same
    column names (units in the names: ``rms_dev_A``), at full precision and
    NaN where a file says NA; model, cluster, pair and label numbers count
    from 1 as in the files. They are pandas DataFrames when pandas is
    installed (``as_frame=False`` asks for dicts of numpy arrays).

    Attributes
    ----------
    verdict
        ``UNDERDETERMINED``, ``NO_FIT``, ``NOT_CONVERGED``, ``AMBIGUOUS`` or
        ``DETERMINED``; ``advice`` says in one sentence what to do.
    models, pairs, clusters, labels, profile
        The tables: one row per model, pair (table order), cluster (ranked),
        label (best determined first) and convergence cutoff.
    suggestions
        With ``suggest=K``: the next pairs to measure, in order (the
        command's ``S_suggest.tsv``; ``suggestion_facts`` has the rest), and
        the pairs table gains ``loss_if_dropped_A2``. None otherwise.
    placed
        The best model of every cluster in the chosen hand and frame:
        ``xyz`` (clusters x labels x 3), ``bfactor`` (the label's spread in
        its cluster), ``cluster``, ``model``, ``hand``, ``label_numbers``.
    network
        Counts and the rigidity of the network: ``rank``,
        ``free_motions``, ``dof``, ...
    """

    verdict: str
    advice: str
    network: dict[str, Any]
    models: Table
    pairs: Table
    clusters: Table
    labels: Table
    profile: Table
    suggestions: Optional[Table]
    suggestion_facts: Optional[dict[str, Any]]
    placed: dict[str, np.ndarray]
    cluster_members: list[np.ndarray]
    known_hand: dict[str, Any]
    anchor_hand: Optional[dict[str, Any]]
    hand: str
    hand_decided: bool
    frame: str
    chi2_limit: float
    best_model: int
    good_models: int
    missed_pairs: list[int]
    deciding_pairs: list[int]
    unchecked_pairs: list[int]
    flexible_labels: list[int]
    timings: dict[str, float]

    def __init__(self, data: Any, as_frame: Optional[bool] = None) -> None:
        self._data = data
        frames = _want_frames(as_frame)
        for name in TABLES:
            columns = getattr(data, name)
            if frames and columns is not None:
                import pandas as pd

                columns = pd.DataFrame(columns)
            setattr(self, name, columns)
        self.placed = data.placed
        for key, value in data.facts.items():
            setattr(self, key, value)

    def summary(self) -> str:
        """The plain-text summary quorlance-report prints, verdict first."""
        return self._data.summary()

    def save(self, prefix: Union[str, "os.PathLike[str]"]) -> list[str]:
        """Writes quorlance-report's files with this prefix (``S_models.tsv``,
        ``S_pairs.tsv``, ``S_clusters.tsv``, ``S_labels.tsv``,
        ``S_report.json``, ``S_placed.pdb``, ``S_funnel.svg``,
        ``S_labels.svg``, and ``S_suggest.tsv`` with suggestions), all or
        none; returns their paths."""
        return self._data.save(os.fspath(prefix))

    def write_ihm(
        self,
        path: Union[str, "os.PathLike[str]"],
        fret_meta: Union[str, "os.PathLike[str]", None] = None,
        *,
        all_models: bool = False,
    ) -> str:
        """Writes the models as one IHM mmCIF file for deposition, the file
        ``quorlance-report --ihm PATH`` writes: the structure's entities
        (``report(..., structure=...)``), a sphere per label and model in the
        report's frame and hand, the clusters as model groups. With
        ``fret_meta`` (the command's ``--fret-meta`` file: dyes, Förster
        radii, analysis) also the FLR categories; without it none, never a
        guessed dye or R0. ``all_models`` writes every model, not only the
        clustered ones. Returns the lines the command's summary gives about
        the file; raises InputError for metadata that does not cover the
        measured pairs, OutputError when the file cannot be written."""
        return _core.write_ihm(self._data, os.fspath(path), "" if fret_meta is None else os.fspath(fret_meta),
                               bool(all_models))

    def __repr__(self) -> str:
        return f"<quorlance.Report {self.verdict}: {self.advice}>"


def _real(value: Any, name: str) -> float:
    """A real number: complex ones and text are refused, not cut."""
    return float(floats(value, name).reshape(()))


def _count(value: Any, name: str) -> int:
    """A whole number within what the command takes (values beyond it are
    refused there, with its message)."""
    number = int(integers(value, name).reshape(()))
    return max(-1, min(number, 2**31 - 1))


def _anchor_columns(anchors: Any) -> tuple[list[int], list[float]]:
    """Label numbers and x, y, z rows from a dict, DataFrame or rows
    (label, x, y, z)."""
    if hasattr(anchors, "keys"):
        names = [str(k) for k in anchors.keys()]
        missing = [c for c in ("label", "x", "y", "z") if c not in names]
        if missing:
            raise input_error(f"anchors: no column {missing[0]!r} (columns: {', '.join(names)})")
        numbers = integers(anchors["label"], "anchor labels").reshape(-1)
        xyz = np.stack([floats(anchors[a], "anchor coordinates").reshape(-1) for a in "xyz"], axis=-1)
    else:
        rows = list(anchors)
        if any(len(row) != 4 for row in rows):
            raise input_error("anchors: each row is (label, x, y, z)")
        numbers = integers([row[0] for row in rows], "anchor labels")
        xyz = floats([row[1:] for row in rows], "anchor coordinates").reshape(-1, 3)
    return numbers.tolist(), xyz.reshape(-1).tolist()


def report(
    job: "Job",
    ensemble: Any,
    cutoff: float = 5.0,
    *,
    alpha: float = 0.05,
    dchi2: float = 4.0,
    anchors: Any = None,
    reach: float = 20.0,
    threads: Optional[int] = None,
    suggest: int = 0,
    suggest_range: Optional[tuple[float, float]] = None,
    suggest_sigma: Optional[float] = None,
    as_frame: Optional[bool] = None,
    structure: Union[str, "os.PathLike[str]", None] = None,
) -> Report:
    """The report on an ensemble of ``job``: the fit of every model, whether
    the network fixes the labels, which distances no other checks, the
    clusters, the precision of every label and which mirror image the known
    labels choose, with a verdict.

    ``ensemble`` is an :class:`Ensemble`, the path of a PDB file a run
    wrote, or a list of them (pooled in the order given). The figures are
    computed from the coordinates as the PDB file holds them, so they are
    those ``quorlance-report`` gives for the run's files. ``cutoff`` (Å),
    ``alpha``, ``dchi2`` and ``reach`` (Å) are the command's options;
    ``anchors`` gives the attachment atom of labels in your structure, as
    rows ``(label, x, y, z)``, columns ``label``, ``x``, ``y``, ``z``, or
    the path of the command's anchors file;
    ``threads`` (all CPUs by default) never changes the result.
    ``structure`` (a PDB or mmCIF file, gzipped too) lets the anchors file
    name residues (``label chain residue[ins] [atom]``) and gives
    :meth:`Report.write_ihm` the molecule's entities.
    ``suggest=K`` also picks the next K pairs to measure, for distances in
    ``suggest_range`` (Å; the range of the measured ones by default) with
    the uncertainty ``suggest_sigma`` (Å; their median by default).

    The arguments are checked by the rules of the command's options (and the
    anchors' rows by those of its anchors file): a value it refuses, such as
    ``cutoff=-1``, ``alpha=2`` or a NaN anchor, raises :class:`InputError`
    with the command's message.
    """
    if not _core.has_report:
        raise RuntimeError("this build of quorlance has no report library")
    sources = list(ensemble) if isinstance(ensemble, Sequence) and not isinstance(ensemble, (str, bytes)) else [ensemble]
    if not sources:
        raise ValueError("report() needs at least one ensemble")
    names: list[str] = []
    items: list[Any] = []
    for k, source in enumerate(sources):
        if isinstance(source, _core.Ensemble):
            paths = job.output_paths(seed=source.seed)
            names.append(paths["pdb"] if paths else ("ensemble" if len(sources) == 1 else f"ensemble{k + 1}"))
            items.append(source)
        else:
            path = os.fspath(source)
            names.append(path)
            items.append(path)
    anchors_path = ""
    if isinstance(anchors, (str, os.PathLike)):
        anchors_path, anchors = os.fspath(anchors), None
    labels, xyz = ([], []) if anchors is None else _anchor_columns(anchors)
    if suggest_range is not None:
        values = floats(list(suggest_range), "suggest_range").reshape(-1)
        if len(values) != 2:
            raise input_error("suggest_range is (low, high)")
        suggest_range = (float(values[0]), float(values[1]))
    # The values are checked by the command's own rules (with its messages).
    data = _core.make_report(
        job._input,
        items,
        names,
        cutoff=_real(cutoff, "cutoff"),
        alpha=_real(alpha, "alpha"),
        dchi2=_real(dchi2, "dchi2"),
        reach=_real(reach, "reach"),
        anchor_labels=labels,
        anchor_xyz=xyz,
        anchors_path=anchors_path,
        threads=0 if threads is None else _count(threads, "threads"),
        suggest=_count(suggest, "suggest"),
        suggest_range=suggest_range,
        suggest_sigma=None if suggest_sigma is None else _real(suggest_sigma, "suggest_sigma"),
        structure_path="" if structure is None else os.fspath(structure),
    )
    return Report(data, as_frame)
