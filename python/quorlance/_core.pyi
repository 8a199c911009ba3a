"""The compiled core of quorlance: jobs, runs and the ensemble tables."""

import os
from typing import Any, Callable, Optional, Union

import numpy as np
import numpy.typing as npt

__version__: str
max_labels: int
max_configs: int
max_pairs: int
max_diffusion_steps: int
default_seed: int
has_report: bool

class InputError(ValueError):
    """An input the program would refuse. str() is the program's message;
    program_text is the whole text the program prints for it."""

    program_text: str

class OutputError(OSError):
    """A file that could not be written. str() is the program's message;
    program_text its whole text."""

    program_text: str

class Input:
    """A job's checked inputs (see quorlance.Job)."""

    @property
    def labels(self) -> dict[str, np.ndarray]: ...
    @property
    def pairs(self) -> dict[str, np.ndarray]: ...
    @property
    def parameters(self) -> dict[str, Any]: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def n_labels(self) -> int: ...
    @property
    def n_pairs(self) -> int: ...
    @property
    def n_appended(self) -> int: ...
    @property
    def from_control(self) -> bool: ...
    def output_paths(self, seed: int) -> dict[str, Optional[str]]: ...

class Ensemble:
    """The models of one run, aligned as the program aligns them.

    Arrays are indexed [model, label]. x, y, z and energy are read-only views
    of the run's tables (no copy; they keep the ensemble alive); xyz stacks
    them into one new (models, labels, 3) array. energy is the PDB file's B
    column: the label's restraint energy in that model.
    """

    @property
    def x(self) -> npt.NDArray[np.float64]: ...
    @property
    def y(self) -> npt.NDArray[np.float64]: ...
    @property
    def z(self) -> npt.NDArray[np.float64]: ...
    @property
    def energy(self) -> npt.NDArray[np.float64]: ...
    @property
    def xyz(self) -> npt.NDArray[np.float64]: ...
    @property
    def label_numbers(self) -> npt.NDArray[np.int32]: ...
    @property
    def n_models(self) -> int: ...
    @property
    def n_labels(self) -> int: ...
    @property
    def seed(self) -> int: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def job(self) -> Any: ...
    def write_pdb(
        self,
        path: Union[str, os.PathLike[str]],
        mirror: bool = False,
        messages: Optional[Callable[[str], Any]] = None,
    ) -> None:
        """Writes the models as the program's PDB file; mirror=True writes the
        mirror file (x negated)."""
    def write_scene(
        self, path: Union[str, os.PathLike[str]], messages: Optional[Callable[[str], Any]] = None
    ) -> None:
        """Writes the program's POV-Ray scene."""
    def write_outputs(self, messages: Optional[Callable[[str], Any]] = None) -> list[str]:
        """Writes the files the control file asks for, named as the program
        names them; returns their paths."""

def read_control(path: Union[str, os.PathLike[str]], messages: Optional[Callable[[str], Any]] = None) -> Input: ...
def make_input(
    numbers: npt.ArrayLike,
    known: npt.ArrayLike,
    fit: npt.ArrayLike,
    xyz: npt.ArrayLike,
    a: npt.ArrayLike,
    b: npt.ArrayLike,
    distance: npt.ArrayLike,
    sigma: npt.ArrayLike,
    n_configs: int,
    threshold: float,
    fluctuation: bool,
    diffusion_steps: int,
    mirror: bool,
    scene: bool,
    seed: int,
    messages: Optional[Callable[[str], Any]] = None,
) -> Input: ...
def run(
    input: Input,
    seed: int,
    progress: Optional[Callable[[str, int, int], Any]] = None,
    messages: Optional[Callable[[str], Any]] = None,
    owner: Any = None,
    stream_thread: Optional[bool] = None,
) -> Ensemble: ...

class ReportData:
    """A report as computed (see quorlance.report)."""

    @property
    def models(self) -> dict[str, np.ndarray]: ...
    @property
    def pairs(self) -> dict[str, np.ndarray]: ...
    @property
    def clusters(self) -> dict[str, np.ndarray]: ...
    @property
    def labels(self) -> dict[str, np.ndarray]: ...
    @property
    def profile(self) -> dict[str, np.ndarray]: ...
    @property
    def suggestions(self) -> Optional[dict[str, np.ndarray]]: ...
    @property
    def placed(self) -> dict[str, np.ndarray]: ...
    @property
    def facts(self) -> dict[str, Any]: ...
    def summary(self, prefix: str = "") -> str: ...
    def save(self, prefix: str) -> list[str]: ...

def make_report(
    input: Input,
    sources: list[Union[Ensemble, str]],
    names: list[str],
    cutoff: float,
    alpha: float,
    dchi2: float,
    reach: float,
    anchor_labels: list[int],
    anchor_xyz: list[float],
    anchors_path: str,
    threads: int,
    suggest: int = 0,
    suggest_range: Optional[tuple[float, float]] = None,
    suggest_sigma: Optional[float] = None,
    structure_path: str = "",
) -> ReportData: ...

def write_ihm(report: ReportData, path: str, fret_meta: str = "", all_models: bool = False) -> str: ...

class SearchResult:
    """The models of a search, lowest chi2 first (see quorlance.search)."""

    @property
    def xyz(self) -> npt.NDArray[np.float64]: ...
    @property
    def chi2(self) -> npt.NDArray[np.float64]: ...
    @property
    def max_hard_deviation(self) -> npt.NDArray[np.float64]: ...
    @property
    def method(self) -> list[str]: ...
    @property
    def start(self) -> npt.NDArray[np.int32]: ...
    @property
    def n_starts(self) -> npt.NDArray[np.int32]: ...
    @property
    def starts(self) -> list[list[int]]: ...
    @property
    def twin_of(self) -> npt.NDArray[np.int32]: ...
    @property
    def label_numbers(self) -> npt.NDArray[np.int32]: ...
    @property
    def n_models(self) -> int: ...
    @property
    def planned(self) -> int: ...
    @property
    def finished(self) -> int: ...
    @property
    def time_limit_reached(self) -> bool: ...
    @property
    def beam_possible(self) -> bool: ...
    @property
    def seed(self) -> int: ...
    def table(self) -> str: ...
    def header(self, mirror: bool = False) -> str: ...
    def write_outputs(self, messages: Optional[Callable[[str], Any]] = None) -> list[str]: ...
    def write(self, pdb: Union[str, os.PathLike[str]], messages: Optional[Callable[[str], Any]] = None) -> str: ...

def search(
    input: Input,
    starts: int,
    beam: int,
    dimensions: int,
    threads: int,
    seed: int,
    time_limit: float,
    progress: Optional[Callable[[str, int, int], Any]] = None,
    messages: Optional[Callable[[str], Any]] = None,
) -> SearchResult: ...

# Accessible volumes (av_binding.cpp).

class AccessibleVolume:
    @property
    def points(self) -> npt.NDArray[np.float64]: ...
    @property
    def weights(self) -> npt.NDArray[np.float64]: ...
    @property
    def mean(self) -> npt.NDArray[np.float64]: ...
    @property
    def attach(self) -> npt.NDArray[np.float64]: ...
    @property
    def n_points(self) -> int: ...
    @property
    def volume_A3(self) -> float: ...
    @property
    def rms_radius_A(self) -> float: ...
    @property
    def mp_to_attach_A(self) -> float: ...
    @property
    def spacing(self) -> float: ...
    @property
    def dye(self) -> str: ...
    @property
    def warnings(self) -> list[str]: ...

dyes: list[dict[str, Any]]

def av(
    structure: str,
    chain: str,
    residue: int,
    icode: str = " ",
    atom: Optional[str] = None,
    dye: str = "Alexa488",
    spacing: float = 0.7,
    stencil: int = 5,
) -> AccessibleVolume: ...
def av_job(
    structure: str,
    sites: Any,
    control: str,
    measured: str,
    r0: Optional[float],
    out: str,
    spacing: float = 0.7,
    stencil: int = 5,
    threads: int = 0,
    dye: str = "Alexa488",
    write: bool = True,
) -> dict[str, Any]: ...
