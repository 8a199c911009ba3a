#!/usr/bin/python3
"""Checks of an IHM file that no dictionary can make.

- every model of _ihm_model_list has exactly one sphere per label site (the
  sites of _ihm_model_representation_details), and no sphere is of another;
- every _flr_fret_model_distance is the distance between that model's
  spheres at the restraint's two probe positions, as written (within
  5e-3 A), and its deviation is that distance minus the restraint's;
- every restraint has one model distance per model;
- every ensemble's model count is the size of its model group, and (given
  the report's clusters table) the size of that cluster;
- every representative belongs to its group;
- (given the report's placed PDB) the coordinates of each placed model are
  those of its spheres (within 1e-3 A).

Usage: ihm_content.py FILE.cif [--placed S_placed.pdb] [--clusters S_clusters.tsv]
Prints one finding a line; exit status 1 when there is any.
"""

import argparse
import csv
import math
import re
import sys
from collections import Counter, defaultdict

import gemmi

TOLERANCE = 5e-3
PLACED_TOLERANCE = 1e-3


def rows(block, category):
    """The category as a list of dicts (None for ? and .)."""
    table = block.find_mmcif_category("_" + category + ".")
    if table.width() == 0:
        return []
    tags = [t.split(".", 1)[1].lower() for t in table.tags]
    out = []
    for r in table:
        out.append({t: (None if r[k] in ("?", ".") else gemmi.cif.as_string(r[k])) for k, t in enumerate(tags)})
    return out


def num(v):
    """A float, or None for ?, . and what is not a number."""
    try:
        return float(v)
    except (TypeError, ValueError):
        return None


def site_label(description):
    """The label number a representation row names ("label 6 on ...")."""
    m = re.match(r"label (-?\d+)\b", description or "")
    return int(m.group(1)) if m else None


def check(block, placed=None, clusters=None):
    findings = []
    segments = {r.get("id"): r for r in rows(block, "ihm_entity_poly_segment")}
    sites = {}  # (entity, asym, seq) -> label number
    for r in rows(block, "ihm_model_representation_details"):
        seg = segments.get(r.get("entity_poly_segment_id"))
        if seg is None:
            findings.append("representation %s names no segment" % r.get("id"))
            continue
        if seg.get("seq_id_begin") != seg.get("seq_id_end"):
            findings.append("segment %s is not one residue" % seg["id"])
        key = (r.get("entity_id"), r.get("entity_asym_id"), seg.get("seq_id_begin"))
        if key in sites:
            findings.append("two labels on the site %s" % (key,))
        sites[key] = site_label(r.get("description"))
    models = [r.get("model_id") for r in rows(block, "ihm_model_list")]

    spheres = defaultdict(dict)  # model -> site -> (x, y, z)
    for r in rows(block, "ihm_sphere_obj_site"):
        key = (r.get("entity_id"), r.get("asym_id"), r.get("seq_id_begin"))
        if r.get("seq_id_begin") != r.get("seq_id_end"):
            findings.append("sphere %s spans residues %s-%s" % (r.get("id"), r.get("seq_id_begin"), r.get("seq_id_end")))
        if key not in sites:
            findings.append("sphere %s is on no label site %s" % (r.get("id"), key))
            continue
        xyz = tuple(num(r.get("cartn_" + a)) for a in "xyz")
        if None in xyz:
            findings.append("sphere %s: its coordinates are not numbers" % r.get("id"))
            continue
        if key in spheres[r.get("model_id")]:
            findings.append("model %s has two spheres for label %s" % (r.get("model_id"), sites[key]))
        spheres[r.get("model_id")][key] = xyz
    for m in models:
        missing = [sites[k] for k in sites if k not in spheres.get(m, {})]
        if missing:
            findings.append("model %s has no sphere for label(s) %s" % (m, ", ".join(map(str, missing))))
    for m in spheres:
        if m not in models:
            findings.append("spheres of model %s, which the model list lacks" % m)

    # FRET restraints against the spheres.
    positions = {r.get("id"): (r.get("entity_id"), r.get("asym_id"), r.get("seq_id"))
                 for r in rows(block, "flr_poly_probe_position")}
    sample_probes = {r.get("sample_probe_id"): r for r in rows(block, "flr_sample_probe_details")}
    restraints = {r.get("id"): r for r in rows(block, "flr_fret_distance_restraint")}
    ends = {}
    for rid, r in restraints.items():
        try:
            ends[rid] = [positions[sample_probes[r.get("sample_probe_id_" + k)].get("poly_probe_position_id")]
                         for k in "12"]
        except KeyError:
            findings.append("restraint %s: its probes lead to no probe position" % rid)
    count = Counter()
    for r in rows(block, "flr_fret_model_distance"):
        count[(r.get("restraint_id"), r.get("model_id"))] += 1
        if r.get("restraint_id") not in ends:
            continue
        a, b = ends[r.get("restraint_id")]
        placed_model = spheres.get(r.get("model_id"), {})
        if a not in placed_model or b not in placed_model:
            findings.append("model distance %s: model %s has no sphere at its ends" % (r.get("id"), r.get("model_id")))
            continue
        d = math.dist(placed_model[a], placed_model[b])
        given, restrained = num(r.get("distance")), num(restraints[r.get("restraint_id")].get("distance"))
        if given is None or restrained is None:
            findings.append("model distance %s: a distance that is not a number" % r.get("id"))
            continue
        if abs(d - given) > TOLERANCE:
            findings.append("model distance %s (restraint %s, model %s): %s, but its spheres are %.4f A apart" % (
                r.get("id"), r.get("restraint_id"), r.get("model_id"), r.get("distance"), d))
        if r.get("distance_deviation") is not None:
            expected = given - restrained
            if num(r.get("distance_deviation")) is None or abs(num(r.get("distance_deviation")) - expected) > TOLERANCE:
                findings.append("model distance %s: deviation %s, not %.4f" % (r.get("id"), r.get("distance_deviation"),
                                                                              expected))
    if restraints:
        for rid in restraints:
            for m in models:
                if count[(rid, m)] != 1:
                    findings.append("restraint %s has %d distances for model %s" % (rid, count[(rid, m)], m))

    # Clusters, groups, representatives.
    members = defaultdict(set)
    for r in rows(block, "ihm_model_group_link"):
        members[r.get("group_id")].add(r.get("model_id"))
    cluster_size = {}
    if clusters:
        with open(clusters, newline="") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                cluster_size[row["cluster"]] = int(row["size"])
    for r in rows(block, "ihm_ensemble_info"):
        group = members.get(r.get("model_group_id"), set())
        for item in ("num_ensemble_models", "num_ensemble_models_deposited"):
            if r.get(item) is not None and num(r[item]) != len(group):
                findings.append("ensemble %s: %s %s, its group %s holds %d" % (r.get("ensemble_id"), item, r[item],
                                                                               r.get("model_group_id"), len(group)))
        if cluster_size and cluster_size.get(r.get("model_group_id")) != num(r.get("num_ensemble_models")):
            findings.append("ensemble %s: %s models, the report's cluster %s has %s" % (
                r.get("ensemble_id"), r.get("num_ensemble_models"), r.get("model_group_id"), cluster_size.get(r.get("model_group_id"))))
    for r in rows(block, "ihm_model_representative"):
        if r.get("model_id") not in members.get(r.get("model_group_id"), set()):
            findings.append("representative %s: model %s is not in group %s" % (r.get("id"), r.get("model_id"),
                                                                               r.get("model_group_id")))

    # The placed models.
    if placed:
        label_site = {v: k for k, v in sites.items()}
        model_of = {}
        with open(placed) as f:
            text = f.read()
        # "REMARK   1 MODEL k: CLUSTER c ..., MODEL m, ...": placed model k is model m.
        for m in re.finditer(r"^REMARK +1 MODEL (\d+):.*?\bMODEL (\d+)\b", text, re.M):
            model_of[int(m.group(1))] = m.group(2)
        k = 0
        compared = 0
        for line in text.splitlines():
            if line.startswith("MODEL "):
                k = int(line[6:].split()[0])
            elif line.startswith(("ATOM", "HETATM")):
                compared += 1
                label = int(line[22:26])
                xyz = tuple(float(line[c:c + 8]) for c in (30, 38, 46))
                model = model_of.get(k)
                got = spheres.get(model, {}).get(label_site.get(label))
                if got is None:
                    findings.append("placed model %s (model %s): no sphere for label %d" % (k, model, label))
                elif max(abs(a - b) for a, b in zip(got, xyz)) > PLACED_TOLERANCE:
                    findings.append("placed model %s (model %s), label %d: %s in the PDB, %s in the IHM file" % (
                        k, model, label, xyz, got))
        if not model_of:
            findings.append("the placed PDB names no models")
        if not compared:
            findings.append("the placed PDB holds no label records")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cif")
    parser.add_argument("--placed")
    parser.add_argument("--clusters")
    args = parser.parse_args()
    findings = check(gemmi.cif.read(args.cif).sole_block(), args.placed, args.clusters)
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
