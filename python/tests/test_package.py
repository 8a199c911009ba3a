"""The package as an editor and help() see it: the stubs name what the
compiled module has, and the public names carry their signatures."""

from __future__ import annotations

import ast
import doctest
import inspect
from pathlib import Path

import quorlance
from quorlance import _core


def stub_names() -> dict[str, set[str]]:
    tree = ast.parse((Path(_core.__file__).parent / "_core.pyi").read_text())
    names: dict[str, set[str]] = {"": set()}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[""].add(node.name)
            names[node.name] = {n.name for n in node.body if isinstance(n, (ast.FunctionDef, ast.AnnAssign))
                                and not isinstance(n, ast.AnnAssign)} | {
                n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
        elif isinstance(node, ast.FunctionDef):
            names[""].add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names[""].add(node.target.id)
    return names


def public(obj) -> set[str]:
    return {n for n in vars(obj) if not n.startswith("_") or n in ("__version__",)} - {"program_text"}


def test_the_stubs_match_the_compiled_module():
    stubs = stub_names()
    if not _core.has_report:
        stubs[""] -= {"ReportData", "make_report"}
    module = {n for n in public(_core) if not inspect.ismodule(getattr(_core, n))}
    assert stubs[""] == module
    for cls in ("Ensemble", "Input", "ReportData"):
        if hasattr(_core, cls):
            assert stubs[cls] == public(getattr(_core, cls)), cls


def test_signatures_and_docstrings():
    assert str(inspect.signature(quorlance.Job)).startswith("(labels: 'Any', pairs: 'Any', *, n_configs: 'int' = 2000")
    for name in quorlance.__all__:
        obj = getattr(quorlance, name)
        if callable(obj):
            assert obj.__doc__, name
    assert "(models, labels, 3)" in quorlance.Ensemble.xyz.__doc__
    assert issubclass(quorlance.InputError, ValueError) and quorlance.InputError.__module__ == "quorlance"
    assert quorlance.__version__ == _core.__version__ and quorlance.__version__[0].isdigit()


def test_the_package_docstring_example_runs():
    assert doctest.testmod(quorlance).failed == 0
