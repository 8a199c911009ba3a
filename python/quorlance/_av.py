"""Accessible volumes of dye labels on a structure, and jobs converted for them."""

from __future__ import annotations

import os
from collections.abc import Mapping, Sequence
from typing import Any, Optional, Union

from . import _core
from ._core import AccessibleVolume

PathLike = Union[str, "os.PathLike[str]"]
Dye = Union[str, Mapping[str, Any]]

#: The dye table: name, L, w, R (one or three radii), linker_atoms, source.
dyes: list[dict[str, Any]] = _core.dyes


def _dye_text(dye: Dye) -> str:
    if isinstance(dye, str):
        return dye
    parts = []
    for key in ("L", "w"):
        parts.append(f"{key}={float(dye[key])!r}")
    radii = dye["R"]
    if isinstance(radii, (int, float)):
        radii = [radii]
    parts.append("R=" + "/".join(repr(float(r)) for r in radii))
    if dye.get("atoms") is not None:
        parts.append(f"atoms={int(dye['atoms'])}")
    return ",".join(parts)


def av(
    structure: PathLike,
    chain: str,
    residue: int,
    icode: str = " ",
    atom: Optional[str] = None,
    dye: Dye = "Alexa488",
    spacing: float = 0.7,
    *,
    stencil: int = 5,
) -> AccessibleVolume:
    """The accessible volume of a dye attached to one residue of a structure.

    ``structure`` is a PDB or mmCIF file (gzipped too; its first model);
    ``chain`` the author chain ("." or "" for a blank one), ``residue`` its
    number with insertion code ``icode``; ``atom`` the attachment atom (by
    default CB, CA for glycine and where CB is missing, C5 or C8 for
    nucleotides). ``dye`` is a name of :data:`dyes`, a dye field
    ("L=20.5,w=4.5,R=5/4.5/1.5") or a mapping with ``L``, ``w`` and ``R``
    (one radius or three). The grid has ``spacing`` Å; the linker's paths use
    the 5x5x5 stencil (``stencil=7`` for the finer one).

    Returns an :class:`AccessibleVolume` (``points``, ``weights``, ``mean``
    and the figures of ``quorlance-av``'s table). What the command refuses
    (a residue or atom the structure lacks, a dye out of range, a buried
    site) raises :class:`InputError` with its message.
    """
    return _core.av(os.fspath(structure), str(chain), int(residue), icode, atom, _dye_text(dye), float(spacing),
                    int(stencil))


class AvJob:
    """A job converted by :func:`av_job`: ``conversions`` (one row per
    measured pair: before, after, method), ``summary``, ``warnings``, the
    ``files`` written and the new ``control`` file's path; ``texts`` holds
    every file's text. ``read()`` reads the new job as a :class:`Job`."""

    def __init__(self, raw: dict[str, Any], as_frame: bool) -> None:
        self.conversions: Any = raw["conversions"]
        if as_frame:
            try:
                import pandas

                self.conversions = pandas.DataFrame(raw["conversions"])
            except ImportError:
                pass
        self.summary: str = raw["summary"]
        self.warnings: list[str] = raw["warnings"]
        self.files: list[str] = raw["files"]
        self.control: str = raw["control"]
        self.texts: dict[str, str] = raw["texts"]

    def read(self) -> Any:
        from . import read_control

        return read_control(self.control)

    def __repr__(self) -> str:
        return f"<quorlance.AvJob {self.control!r}: {len(self.texts['distances'].splitlines()) - 3} pairs>"


def av_job(
    structure: PathLike,
    sites: Union[PathLike, Sequence[Any]],
    control: PathLike,
    measured: str,
    *,
    out: str,
    r0: Optional[float] = None,
    spacing: float = 0.7,
    threads: Optional[int] = None,
    dye: Dye = "Alexa488",
    write: bool = True,
    as_frame: bool = True,
) -> AvJob:
    """Converts a job for its labels' dyes, as ``quorlance-av --job`` does.

    ``sites`` is a SITES file or a list of rows (``"12 A 12"`` or
    ``(12, "A", 12)``, with an optional atom and dye field); every site's
    label must be a label number of the job. ``measured`` says what the
    distances are: ``"E"`` (<R_DA>_E, needs ``r0``), ``"mean"`` (<R_DA>) or
    ``"mp"`` (R_mp). Writes ``out.inp``, ``out_positions.dat``,
    ``out_distances.dat``, ``out_conversion.tsv`` and ``out_av.tsv`` (unless
    ``write`` is False) and returns an :class:`AvJob`. The GIL is released
    while it works; what the command refuses raises :class:`InputError`.
    """
    if not isinstance(sites, (str, os.PathLike)):
        sites = list(sites)
    raw = _core.av_job(os.fspath(structure), sites, os.fspath(control), measured, r0, out, float(spacing), 5,
                       0 if threads is None else int(threads), _dye_text(dye), bool(write))
    return AvJob(raw, as_frame)
