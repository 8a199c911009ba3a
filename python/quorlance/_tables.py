"""Label and pair tables from the forms people keep them in: a dict of
columns, a pandas DataFrame, a numpy structured array, a 2-D array or a
list of rows."""

from __future__ import annotations

import operator
from collections.abc import Mapping, Sequence
from typing import Any

import numpy as np

from ._core import InputError

# Names a column may go by; the first is the one the package returns.
LABEL_COLUMNS = {
    "number": ("number", "label", "labels", "id"),
    "known": ("known",),
    "fit": ("fit",),
}
PAIR_COLUMNS = {
    "a": ("a", "label_a"),
    "b": ("b", "label_b"),
    "distance": ("distance", "d", "d0"),
    "sigma": ("sigma", "uncertainty", "error"),
}


def input_error(message: str) -> InputError:
    error = InputError(message)
    error.program_text = message
    return error


def _has_columns(table: Any) -> bool:
    if isinstance(table, np.ndarray):
        return table.dtype.names is not None
    return isinstance(table, Mapping) or hasattr(table, "columns")


def _names(table: Any) -> list[str]:
    if isinstance(table, np.ndarray):
        return list(table.dtype.names)
    return [str(k) for k in table.keys()]


def _column(table: Any, aliases: Sequence[str], what: str, required: bool = True) -> Any:
    names = _names(table)
    for name in aliases:
        if name in names:
            return table[name]
    if required:
        raise input_error(f"{what}: no column {aliases[0]!r} (columns: {', '.join(names) or 'none'})")
    return None


INT64_MIN, INT64_MAX = -(2**63), 2**63 - 1


def integers(values: Any, what: str) -> np.ndarray:
    """Whole numbers as int64; booleans count as 0 and 1. A number that
    int64 cannot hold is refused with its value, never clipped or wrapped."""
    if isinstance(values, (list, tuple)):
        for v in values:
            if isinstance(v, int) and not INT64_MIN <= v <= INT64_MAX:
                raise input_error(f"{what} must be whole numbers of at most 64 bits, not {v}")
    array = np.asarray(values)
    if array.dtype == bool or np.issubdtype(array.dtype, np.signedinteger):
        return array.astype(np.int64)
    if np.issubdtype(array.dtype, np.unsignedinteger) or array.dtype == object:
        try:
            exact = [operator.index(v) for v in array.reshape(-1).tolist()]
        except TypeError:
            exact = None
        if exact is not None:
            for v in exact:
                if not INT64_MIN <= v <= INT64_MAX:
                    raise input_error(f"{what} must be whole numbers of at most 64 bits, not {v}")
            return np.asarray(exact, dtype=np.int64).reshape(array.shape)
    if np.iscomplexobj(array):
        raise input_error(f"{what} must be whole numbers, not complex")
    try:
        as_float = array.astype(np.float64)
    except (TypeError, ValueError):
        raise input_error(f"{what} must be whole numbers") from None
    if not np.all(np.isfinite(as_float)) or not np.all(as_float == np.round(as_float)):
        raise input_error(f"{what} must be whole numbers")
    too_large = as_float[(as_float < -(2.0**63)) | (as_float >= 2.0**63)]
    if too_large.size:
        raise input_error(f"{what} must be whole numbers of at most 64 bits, not {too_large[0]:.17g}")
    return as_float.astype(np.int64)


class _ComplexError(InputError):
    """Complex numbers where real ones belong."""


def floats(values: Any, what: str) -> np.ndarray:
    """Real numbers as float64; complex numbers are refused, not cut to
    their real part."""
    try:
        array = np.asarray(values)
    except (TypeError, ValueError):
        raise input_error(f"{what} must be numbers") from None
    if np.iscomplexobj(array) or (array.dtype == object and any(isinstance(v, complex) for v in array.reshape(-1))):
        error = _ComplexError(f"{what} must be real numbers, not complex")
        error.program_text = str(error)
        raise error
    try:
        return array.astype(np.float64)
    except (TypeError, ValueError):
        raise input_error(f"{what} must be numbers") from None


def coordinates(values: Any) -> np.ndarray:
    """Rows of x, y, z; a row that is None (an unknown label) is NaN."""
    try:
        return floats(values, "label coordinates").reshape(-1, 3)
    except _ComplexError:
        raise
    except ValueError:
        pass
    try:
        rows = [(np.nan, np.nan, np.nan) if row is None else tuple(row) for row in values]
        return floats(rows, "label coordinates").reshape(-1, 3)
    except _ComplexError:
        raise
    except (TypeError, ValueError):
        raise input_error("label coordinates must be rows of three numbers") from None


def _rows(table: Any, what: str) -> list[Sequence[Any]]:
    if isinstance(table, np.ndarray):
        if table.ndim != 2:
            raise input_error(f"{what}: expected a table, one row per entry")
        return list(table)
    if isinstance(table, (str, bytes)) or not isinstance(table, Sequence):
        raise input_error(f"{what}: expected a dict of columns, a DataFrame, a structured array or a list of rows")
    return list(table)


def label_table(labels: Any) -> dict[str, np.ndarray]:
    """Columns number, known, fit (int64) and xyz (n x 3, float64; NaN where
    not given). Rows are (number, known, fit) or (number, known, fit, x, y, z)."""
    if _has_columns(labels):
        number = _column(labels, LABEL_COLUMNS["number"], "labels")
        known = _column(labels, LABEL_COLUMNS["known"], "labels")
        fit = _column(labels, LABEL_COLUMNS["fit"], "labels")
        xyz = _column(labels, ("xyz",), "labels", required=False)
        if xyz is None:
            parts = [_column(labels, (axis,), "labels", required=False) for axis in "xyz"]
            if any(p is None for p in parts):
                xyz = np.full((len(number), 3), np.nan)
            else:
                xyz = np.stack([floats(p, "label coordinates") for p in parts], axis=-1)
    else:
        rows = _rows(labels, "labels")
        for row in rows:
            if len(row) not in (3, 6):
                raise input_error("labels: each row is (number, known, fit) or (number, known, fit, x, y, z)")
        number = [row[0] for row in rows]
        known = [row[1] for row in rows]
        fit = [row[2] for row in rows]
        xyz = [tuple(row[3:6]) if len(row) == 6 else (np.nan, np.nan, np.nan) for row in rows]
    number = integers(number, "label numbers").reshape(-1)
    known = integers(known, "known switches").reshape(-1)
    fit = integers(fit, "fit switches").reshape(-1)
    xyz = coordinates(xyz)
    if not (len(number) == len(known) == len(fit) == len(xyz)):
        raise input_error("labels: every column needs one value per label")
    return {"number": number, "known": known, "fit": fit, "xyz": xyz}


def pair_table(pairs: Any) -> dict[str, np.ndarray]:
    """Columns a, b (int64), distance and sigma (float64). Rows flagged in
    a column 'appended' are left out: a job appends its known-label pairs
    itself."""
    if _has_columns(pairs):
        a = _column(pairs, PAIR_COLUMNS["a"], "pairs")
        b = _column(pairs, PAIR_COLUMNS["b"], "pairs")
        distance = _column(pairs, PAIR_COLUMNS["distance"], "pairs")
        sigma = _column(pairs, PAIR_COLUMNS["sigma"], "pairs")
        appended = _column(pairs, ("appended",), "pairs", required=False)
    else:
        rows = _rows(pairs, "pairs")
        for row in rows:
            if len(row) != 4:
                raise input_error("pairs: each row is (a, b, distance, sigma)")
        a = [row[0] for row in rows]
        b = [row[1] for row in rows]
        distance = [row[2] for row in rows]
        sigma = [row[3] for row in rows]
        appended = None
    table = {
        "a": integers(a, "pair labels").reshape(-1),
        "b": integers(b, "pair labels").reshape(-1),
        "distance": floats(distance, "distances").reshape(-1),
        "sigma": floats(sigma, "uncertainties").reshape(-1),
    }
    n = len(table["a"])
    if any(len(v) != n for v in table.values()):
        raise input_error("pairs: every column needs one value per pair")
    if appended is not None:
        keep = ~np.asarray(appended, dtype=bool).reshape(-1)
        if len(keep) != n:
            raise input_error("pairs: every column needs one value per pair")
        table = {k: v[keep] for k, v in table.items()}
    return table
