#!/usr/bin/python3
"""The validator bites: deliberate writer faults, each must be caught.

Writes the ubiquitin example's IHM file (structure, residue anchors, FRET
metadata), checks that it passes, then applies one fault at a time to a
fresh copy of it, each the trace a writer bug would leave, and requires at
least one finding from the DDL2 checker or the content checks for every one.

Usage: fault_injection.py QUORLANCE QUORLANCE_REPORT SOURCE_DIR PDBX_DIC IHM_DIR
Without IHM_DIR/mmcif_ihm_flr_ext.dic only the content faults run, and the
exit status is 77 (a skip).
"""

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

SKIP = 77


def column(block, tag):
    return block.find_values(tag)


def set_value(tag, row, value):
    def fault(block):
        column(block, tag)[row] = value
    return fault


def copy_value(tag, from_row, to_row):
    def fault(block):
        c = column(block, tag)
        c[to_row] = c[from_row]
    return fault


def shift(tag, row, by):
    def fault(block):
        c = column(block, tag)
        c[row] = "%.3f" % (float(c[row]) + by)
    return fault


def drop_item(category, item):
    def fault(block):
        table = block.get_mmcif_category(category)
        del table[item]
        block.set_mmcif_category(category, table)
    return fault


def rename_item(category, item, new):
    def fault(block):
        table = block.get_mmcif_category(category)
        table[new] = table.pop(item)
        block.set_mmcif_category(category, table)
    return fault


def drop_row(category, row):
    def fault(block):
        block.find_mmcif_category(category).remove_row(row)
    return fault


def add_category(name, values):
    def fault(block):
        block.set_mmcif_category(name, values)
    return fault


def main():
    program, report, source, pdbx, ihm_dir = sys.argv[1:6]
    ext = os.path.join(ihm_dir, "mmcif_ihm_flr_ext.dic")
    dictionary = ddl2.Dictionary([pdbx, ext]) if os.path.exists(ext) and os.path.exists(pdbx) else None
    with tempfile.TemporaryDirectory(prefix="ihm_faults_") as work:
        shutil.copytree(os.path.join(source, "examples", "ubiquitin"), work, dirs_exist_ok=True)
        for args in ([program, "ubiquitin.inp"],
                     [report, "--out", "out", "--ihm", "out.cif", "--structure", "1ubq.pdb", "--anchors", "anchors.tsv",
                      "--fret-meta", "fret_meta.tsv", "ubiquitin.inp"]):
            done = subprocess.run(args, cwd=work, capture_output=True, text=True, timeout=600)
            if done.returncode != 0:
                print(f"{args[0]} failed:\n{done.stderr}")
                return 1
        cif = os.path.join(work, "out.cif")
        placed = os.path.join(work, "out_placed.pdb")
        clusters = os.path.join(work, "out_clusters.tsv")

        def findings(block):
            content = ihm_content.check(block, placed, clusters)
            ddl = ddl2.check(block, dictionary) if dictionary else []
            return ddl, content

        base = gemmi.cif.read(cif).sole_block()
        ddl, content = findings(base)
        if ddl or content:
            print("the unbroken file has findings:", *(ddl + content)[:20], sep="\n  ")
            return 1
        # A model of the second cluster, one other than the first sphere's, the
        # first placed model's first sphere.
        groups = base.find("_ihm_model_group_link.", ["group_id", "model_id"])
        second = next((r.str(1) for r in groups if r.str(0) == "2"), None)
        sphere_models = base.find_values("_ihm_sphere_obj_site.model_id")
        other_model = next(m for m in sphere_models if m != sphere_models[0])
        placed_pdb = open(placed).read()
        placed_model = re.search(r"^REMARK +1 MODEL 1:.*?\bMODEL (\d+)\b", placed_pdb, re.M).group(1)
        placed_row = [k for k, m in enumerate(sphere_models) if m == placed_model][0]

        faults = [
            ("a sphere of a model the list lacks (dangling model id)", "ddl",
             set_value("_ihm_sphere_obj_site.model_id", 0, "9999")),
            ("a mandatory item left out (_ihm_model_list.representation_id)", "ddl",
             drop_item("_ihm_model_list.", "representation_id")),
            ("a mandatory value unknown ('?' restraint distance)", "ddl",
             set_value("_flr_fret_distance_restraint.distance", 0, "?")),
            ("a mandatory value inapplicable ('.' sphere radius)", "ddl",
             set_value("_ihm_sphere_obj_site.object_radius", 0, ".")),
            ("a value outside its enumeration (fluorophore 'emitter')", "ddl",
             set_value("_flr_sample_probe_details.fluorophore_type", 0, "emitter")),
            ("a value of the wrong type (coordinate '12.3.4')", "ddl",
             set_value("_ihm_sphere_obj_site.Cartn_x", 0, "12.3.4")),
            ("an item name misspelt (_ihm_model_group.detail)", "ddl",
             rename_item("_ihm_model_group.", "details", "detail")),
            ("a category the dictionaries lack (_ihm_model_grp)", "ddl",
             add_category("_ihm_model_grp.", {"id": ["1"]})),
            ("two rows with one key (sphere ids)", "ddl", copy_value("_ihm_sphere_obj_site.id", 0, 1)),
            ("a sample probe on a position the file lacks", "ddl",
             set_value("_flr_sample_probe_details.poly_probe_position_id", 0, "999")),
            ("a segment whose component is not its residue's", "ddl",
             set_value("_ihm_entity_poly_segment.comp_id_begin", 0, "GLY")),
            ("a sphere of the wrong model", "content", set_value("_ihm_sphere_obj_site.model_id", 0, other_model)),
            ("a label missing from a model", "content", drop_row("_ihm_sphere_obj_site.", 5)),
            ("a swapped restraint end", "content",
             copy_value("_flr_fret_distance_restraint.sample_probe_id_2", 1, 0)),
            ("a model distance off by 0.1 A", "content", shift("_flr_fret_model_distance.distance", 0, 0.1)),
            ("a model distance left out", "content", drop_row("_flr_fret_model_distance.", 3)),
            ("a wrong cluster count", "content",
             set_value("_ihm_ensemble_info.num_ensemble_models", 0,
                       str(int(base.find_values("_ihm_ensemble_info.num_ensemble_models")[0]) + 1))),
            ("a representative outside its group", "content",
             set_value("_ihm_model_representative.model_id", 0, second or "9999")),
            ("a placed model's sphere moved by 0.003 A (below the distance tolerance)", "content",
             shift("_ihm_sphere_obj_site.Cartn_x", placed_row, 0.003)),
        ]
        missed = 0
        skipped = 0
        for what, kind, fault in faults:
            if kind == "ddl" and not dictionary:
                skipped += 1
                continue
            block = gemmi.cif.read(cif).sole_block()
            fault(block)
            ddl, content = findings(block)
            caught = ddl + content
            if caught:
                print(f"caught: {what}: {caught[0]}" + (f" (and {len(caught) - 1} more)" if len(caught) > 1 else ""))
            else:
                print(f"MISSED: {what}")
                missed += 1
        print(f"{len(faults) - skipped} faults applied, {missed} missed")
        if missed:
            return 1
        if skipped:
            print(f"SKIPPED {skipped} dictionary faults: they need {pdbx} (Debian libcifpp-data) and {ext} (the "
                  "IHM+FLR dictionary, not part of the repository)")
            return SKIP
        return 0


if __name__ == "__main__":
    sys.exit(main())
