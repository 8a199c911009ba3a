#!/usr/bin/python3
"""The worked examples exported as IHM files and checked every way we can.

Runs quorlance on examples/ubiquitin (with its structure, anchors.tsv by
residue and fret_meta.tsv) and examples/protease (no structure: its labels
on the label-site entity; without metadata, with a lifetime-based metadata
file written here, and with every model), then quorlance-report --ihm on
each, and checks every file:

- gemmi.cif.read reads it, with one data block;
- one sphere row per model and label, and (with metadata) one FLR restraint
  row per measured pair, none without;
- the content checks of ihm_content.py (spheres, model distances, clusters,
  representatives, the placed PDB);
- the DDL2 checker (ddl2.py) against the PDBx dictionary and the IHM+FLR
  extension: no finding;
- `gemmi validate -p` (parent items too) against the merged dictionary, every message a finding
  except the one note it prints for each category of an extension
  dictionary ("Category indicated as CONTRIBUTED: ...", the IHM and FLR
  categories), which says nothing about the file.

Usage: check_examples.py QUORLANCE QUORLANCE_REPORT SOURCE_DIR PDBX_DIC IHM_DIR MERGED_DIC
MERGED_DIC is written here (merge_dictionaries.py: PDBx and the extension in
one file, for gemmi validate). The dictionary checks need PDBX_DIC,
IHM_DIR/mmcif_ihm_flr_ext.dic and the gemmi program; without them the other
checks run and the exit status is 77 (a skip).
"""

import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ddl2  # noqa: E402
import ihm_content  # noqa: E402
import merge_dictionaries  # noqa: E402

SKIP = 77
# gemmi validate's one message that is not about the file: IHM and FLR
# categories come from extension ("contributed") dictionaries.
GEMMI_NOTES = re.compile(r"^Category indicated as CONTRIBUTED: \S+$")

LIFETIME_META = """# written by check_examples.py: a lifetime-based analysis, one dye per label
dye\tAtto550\tATTO 550
dye\tAtto647N\tATTO 647N\tATTO 647N maleimide
donor_acceptor\tAtto550\tAtto647N
label\t19\tAtto550
label\t43\tAtto647N\tmutated
forster_radius\tAtto550\tAtto647N\t65.0\t61.0
forster_radius\tAtto550\tAtto550\t60.0\t57.0
forster_radius\tAtto647N\tAtto647N\t66.0\t63.0
analysis\tlifetime-based
lifetime_fit_model\tsum of exponentials\tdonor decay fitted with a sum of two exponentials
reference_lifetime\tfast\t0.4\t1.2
reference_lifetime\tslow\t0.6\t3.8
donor_only_fraction\t0.05
chi_square_reduced\t1.1
distance_type\t<R_DA>_E
measurement\tensemble
"""


def run(args, cwd):
    done = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({done.returncode}):\n{done.stderr}")
    return done


def tsv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def main():
    program, report, source, pdbx, ihm_dir, merged = sys.argv[1:7]
    ext = os.path.join(ihm_dir, "mmcif_ihm_flr_ext.dic")
    have_dictionaries = os.path.exists(ext) and os.path.exists(pdbx) and shutil.which("gemmi") is not None
    dictionary = None
    if have_dictionaries:
        merge_dictionaries.merge(merged, [pdbx, ext])
        dictionary = ddl2.Dictionary([pdbx, ext])
    failures = []
    cases = [
        ("ubiquitin", "ubiquitin.inp", ["--structure", "1ubq.pdb", "--anchors", "anchors.tsv",
                                         "--fret-meta", "fret_meta.tsv"], True),
        ("protease", "protease.inp", [], False),
        ("protease", "protease.inp", ["--fret-meta", "lifetime_meta.tsv"], True),
        ("protease", "protease.inp", ["--ihm-all"], False),
        # Every label anchored with a dye: the accessible-volume categories too.
        ("ubiquitin", "ubiquitin.inp", ["--structure", "1ubq.pdb", "--anchors", "anchors_av.tsv",
                                         "--fret-meta", "fret_meta.tsv"], True),
    ]
    with tempfile.TemporaryDirectory(prefix="ihm_examples_") as top:
        for k, (example, control, args, flr) in enumerate(cases):
            work = os.path.join(top, f"{example}{k}")
            shutil.copytree(os.path.join(source, "examples", example), work)
            with open(os.path.join(work, "lifetime_meta.tsv"), "w") as f:
                f.write(LIFETIME_META)
            if os.path.exists(os.path.join(work, "anchors.tsv")):
                with open(os.path.join(work, "anchors.tsv")) as src, open(os.path.join(work, "anchors_av.tsv"), "w") as f:
                    for i, line in enumerate(src):
                        f.write(line if i == 0 else line.rstrip("\n") + "\tdye=Alexa488\n")
            run([program, control], work)
            done = run([report, "--out", "out", "--ihm", "out.cif", *args, control], work)
            name = f"{example} {' '.join(args) or '(no structure, no metadata)'}"
            found = []
            cif = os.path.join(work, "out.cif")
            try:
                block = gemmi.cif.read(cif).sole_block()
            except Exception as e:  # noqa: BLE001
                failures.append(f"{name}: gemmi.cif.read: {e}")
                continue
            models = [m for m in tsv(os.path.join(work, "out_models.tsv"))]
            clustered = sum(int(c["size"]) for c in tsv(os.path.join(work, "out_clusters.tsv")))
            if "--ihm-all" in args:
                clustered = len(models)
            labels = len(tsv(os.path.join(work, "out_labels.tsv")))
            measured = sum(1 for p in tsv(os.path.join(work, "out_pairs.tsv")) if p["kind"] == "measured")
            spheres = len(block.find_values("_ihm_sphere_obj_site.id"))
            if spheres != clustered * labels:
                found.append(f"{spheres} sphere rows, expected {clustered} models x {labels} labels")
            restraints = len(block.find_values("_flr_fret_distance_restraint.id"))
            if restraints != (measured if flr else 0):
                found.append(f"{restraints} FLR restraint rows, expected {measured if flr else 0}")
            if not flr and any(item.loop and item.loop.tags[0].startswith("_flr_") or
                               item.pair and item.pair[0].startswith("_flr_") for item in block):
                found.append("FLR categories without a metadata file")
            if not flr and "--fret-meta FILE" not in done.stdout:
                found.append("the summary does not say which file would add the FLR part")
            probes = len(block.find_values("_flr_sample_probe_details.sample_probe_id"))
            mpp = len(block.find_values("_flr_FPS_mean_probe_position.id"))
            dyes = "anchors_av.tsv" in args
            if mpp != (probes if dyes else 0) or len(block.find_values("_flr_FPS_AV_modeling.id")) != mpp:
                found.append(f"{mpp} mean probe positions for {probes} sample probes, expected "
                             f"{probes if dyes else 0}, and as many AV modeling rows")
            found += ihm_content.check(block, os.path.join(work, "out_placed.pdb"),
                                       os.path.join(work, "out_clusters.tsv"))
            if dictionary:
                found += ddl2.check(block, dictionary)
                gv = subprocess.run(["gemmi", "validate", "-p", "-d", merged, cif], capture_output=True, text=True)
                for line in (gv.stdout + gv.stderr).splitlines():
                    if line.strip() and not GEMMI_NOTES.match(line):
                        found.append(f"gemmi validate: {line}")
            print(f"{name}: {len(models)} models, {clustered} written, {labels} labels, {spheres} spheres, "
                  f"{restraints} restraints: {len(found)} findings")
            failures += [f"{name}: {f}" for f in found]
    for f in failures[:60]:
        print("FAILED:", f)
    if failures:
        return 1
    if not have_dictionaries:
        print(f"SKIPPED the dictionary checks: they need {pdbx} (Debian libcifpp-data), {ext} (the IHM+FLR "
              "dictionary, not part of the repository) and the gemmi program (Debian gemmi)")
        return SKIP
    return 0


if __name__ == "__main__":
    sys.exit(main())
