#!/usr/bin/python3
"""A DDL2 checker for mmCIF files, on python3-gemmi.

Loads one or more DDL2 dictionaries (later ones redefine earlier frames of
the same name, as an extension does) and checks a data block against them:

- unknown categories and items;
- mandatory items: present in every category that appears, and never '?'
  or '.' (a mandatory value cannot be unknown or inapplicable);
- types: every value against its type's regular expression
  (_item_type_list.construct), an item without a type taking its parent's;
- enumerations (case-insensitive for the dictionary's u* types);
- ranges (_item_range: bounds exclusive, a bound equal to the other one the
  only value it allows);
- category keys: no two rows with the same key values;
- parent-child values: each child value is among its parent item's values,
  the parent category present; and tuples of values where the dictionary
  groups links (_pdbx_item_linked_group_list) or where the links of one
  category to another map its items onto distinct parent items (the begin
  and end items of a range each with the items they share: for
  _ihm_entity_poly_segment, entity_id with seq_id_begin and comp_id_begin
  must be one row of _entity_poly_seq).

Usage: ddl2.py FILE.cif DICTIONARY.dic [DICTIONARY.dic ...]
Prints one finding a line; exit status 1 when there is any.
"""

import re
import sys
from collections import defaultdict

import gemmi

UNKNOWN = ("?", ".")


def _strings(frame, tag):
    return [v if v in UNKNOWN else gemmi.cif.as_string(v) for v in frame.find_values(tag)]


class Item:
    __slots__ = ("name", "category", "mandatory", "type", "enumeration", "ranges", "parents")

    def __init__(self, name, category):
        self.name = name
        self.category = category
        self.mandatory = False
        self.type = None
        self.enumeration = None
        self.ranges = None
        self.parents = set()


class Dictionary:
    def __init__(self, paths):
        frames = {}
        self.types = {}
        self.group_links = []  # (child category, group id, child item, parent item)
        for path in paths:
            block = gemmi.cif.read(path)[0]
            for row in block.find("_item_type_list.", ["code", "primitive_code", "construct"]):
                self.types[row.str(0).lower()] = (row.str(1), re.compile("(?:" + row.str(2) + r")\Z", re.S))
            for item in block:
                if item.frame is not None:
                    frames[item.frame.name.lower()] = item.frame
        self.categories = {}  # name -> key item names
        self.items = {}
        self.links = defaultdict(set)  # child -> parents
        for name, frame in frames.items():
            if not name.startswith("_"):
                keys = [k.lower() for k in _strings(frame, "_category_key.name")]
                self.categories[name] = keys
                for row in frame.find("_pdbx_item_linked_group_list.",
                                      ["child_category_id", "link_group_id", "child_name", "parent_name"]):
                    self.group_links.append((row.str(0).lower(), row.str(1), row.str(2).lower(), row.str(3).lower()))
        for name, frame in frames.items():
            if not name.startswith("_"):
                continue
            names = [n.lower() for n in _strings(frame, "_item.name")]
            codes = _strings(frame, "_item.mandatory_code")
            own_type = frame.find_value("_item_type.code")
            enumeration = _strings(frame, "_item_enumeration.value")
            lows = _strings(frame, "_item_range.minimum")
            highs = _strings(frame, "_item_range.maximum")
            for k, item_name in enumerate(names):
                item = self.items.get(item_name)
                if item is None:
                    item = self.items[item_name] = Item(item_name, item_name[1:].split(".")[0])
                defining = item_name == name
                if k < len(codes) and (defining or not item.mandatory):
                    item.mandatory = codes[k].lower() == "yes"  # "implicit": derived from the context
                if defining:
                    if own_type:
                        item.type = gemmi.cif.as_string(own_type).lower()
                    if enumeration:
                        item.enumeration = enumeration
                    if lows or highs:
                        item.ranges = list(zip(lows, highs))
            for child, parent in zip(_strings(frame, "_item_linked.child_name"),
                                     _strings(frame, "_item_linked.parent_name")):
                self.links[child.lower()].add(parent.lower())
        for child, parents in self.links.items():
            if child in self.items:
                self.items[child].parents |= parents

    def type_of(self, item, seen=None):
        """The item's type code, or its parent's."""
        if item.type:
            return item.type
        seen = seen or set()
        for p in sorted(item.parents):
            if p in self.items and p not in seen:
                seen.add(p)
                t = self.type_of(self.items[p], seen)
                if t:
                    return t
        return None


def _table(block):
    """category -> {item: [values as strings, or None for ? and .]}, raw values kept beside."""
    out = {}
    for item in block:
        if item.pair is not None:
            tag, value = item.pair
            cat, name = tag[1:].lower().split(".", 1)
            out.setdefault(cat, {})[name] = [value]
        elif item.loop is not None:
            loop = item.loop
            for c, tag in enumerate(loop.tags):
                cat, name = tag[1:].lower().split(".", 1)
                out.setdefault(cat, {})[name] = [loop.val(r, c) for r in range(loop.length())]
    return out


def _number(text):
    try:
        return float(re.sub(r"\([0-9]+\)$", "", text))
    except ValueError:
        return None


def _in_ranges(v, ranges):
    for low, high in ranges:
        lo = None if low in UNKNOWN else float(low)
        hi = None if high in UNKNOWN else float(high)
        if lo is not None and hi is not None and lo == hi:
            if v == lo:
                return True
            continue
        if (lo is None or v > lo) and (hi is None or v < hi):
            return True
    return False


def _suffix(item_name):
    for s in ("_begin", "_end", "_1", "_2"):
        if item_name.endswith(s):
            return s
    return ""


def check(block, dic):
    """Findings, one string each."""
    findings = []
    data = _table(block)
    values = {}  # full item name -> list of unquoted values (None: ? or .)
    for cat, items in data.items():
        for name, raw in items.items():
            values["_%s.%s" % (cat, name)] = [None if v in UNKNOWN else gemmi.cif.as_string(v) for v in raw]

    for cat, items in sorted(data.items()):
        if cat not in dic.categories:
            findings.append("unknown category %s" % cat)
            continue
        rows = len(next(iter(items.values())))
        for name in sorted(items):
            full = "_%s.%s" % (cat, name)
            item = dic.items.get(full)
            if item is None:
                findings.append("unknown item %s" % full)
                continue
            vals = values[full]
            raw = items[name]
            if item.mandatory:
                for r, v in enumerate(raw):
                    if v in UNKNOWN:
                        findings.append("mandatory item %s is '%s' in row %d" % (full, v, r + 1))
            t = dic.type_of(item)
            pattern = dic.types.get(t) if t else None
            upper = bool(t) and t.startswith("u")
            allowed = None
            if item.enumeration:
                allowed = {e.lower() if upper else e for e in item.enumeration}
            for r, v in enumerate(vals):
                if v is None:
                    continue
                if pattern and not pattern[1].match(v):
                    findings.append("%s row %d: %r is not of type %s" % (full, r + 1, v, t))
                    continue
                if allowed is not None and (v.lower() if upper else v) not in allowed:
                    findings.append("%s row %d: %r is not one of its enumeration" % (full, r + 1, v))
                if item.ranges and pattern and pattern[0] == "numb":
                    n = _number(v)
                    if n is not None and not _in_ranges(n, item.ranges):
                        findings.append("%s row %d: %s is out of its range" % (full, r + 1, v))
        # Mandatory items missing altogether.
        for full, item in dic.items.items():
            if item.category == cat and item.mandatory and full[len(cat) + 2:] not in items:
                findings.append("mandatory item %s is missing" % full)
        # Keys.
        keys = [k[len(cat) + 2:] for k in dic.categories[cat]]
        if keys and all(k in items for k in keys):
            seen = {}
            for r in range(rows):
                key = tuple(gemmi.cif.as_string(items[k][r]) for k in keys)
                if key in seen:
                    findings.append("%s rows %d and %d have the same key %s" % (cat, seen[key] + 1, r + 1,
                                                                                 "/".join(key)))
                else:
                    seen[key] = r

    # Parent-child, item by item.
    for full, vals in values.items():
        item = dic.items.get(full)
        if item is None:
            continue
        for parent in sorted(item.parents):
            pcat = parent[1:].split(".")[0]
            present = [v for v in vals if v is not None]
            if not present:
                continue
            if parent not in values:
                findings.append("%s refers to %s, which the file lacks" % (full, parent))
                continue
            pool = set(v for v in values[parent] if v is not None)
            for r, v in enumerate(vals):
                if v is not None and v not in pool:
                    findings.append("%s row %d: %r is no %s" % (full, r + 1, v, parent))

    # Parent-child, tuples: the dictionary's link groups, then the inferred ones.
    groups = defaultdict(list)
    for cat, gid, child, parent in dic.group_links:
        groups[("group", cat, gid)].append((child, parent))
    by_pair = defaultdict(list)
    for full in values:
        item = dic.items.get(full)
        if item is None:
            continue
        for parent in item.parents:
            by_pair[(item.category, parent[1:].split(".")[0])].append((full, parent))
    for (cat, pcat), links in by_pair.items():
        shared = [l for l in links if _suffix(l[0].split(".")[1]) == ""]
        suffixes = sorted({_suffix(l[0].split(".")[1]) for l in links} - {""})
        for s in suffixes or [""]:
            group = shared + [l for l in links if s and _suffix(l[0].split(".")[1]) == s]
            parents = [p for _, p in group]
            if len(group) > 1 and len(set(parents)) == len(parents):
                groups[("inferred", cat, pcat + s)] = group
    for key, group in sorted(groups.items()):
        if len(group) < 2 or any(c not in values or p not in values for c, p in group):
            continue
        children = [values[c] for c, _ in group]
        parents = [values[p] for _, p in group]
        pool = set(zip(*parents))
        for r, t in enumerate(zip(*children)):
            if any(v is None for v in t):
                continue
            if t not in pool:
                findings.append("%s row %d: (%s) is no row of (%s)" % (
                    group[0][0].split(".")[0][1:], r + 1, ", ".join("%s=%s" % (c.split(".")[1], v)
                                                                      for (c, _), v in zip(group, t)),
                    ", ".join(p for _, p in group)))
    return findings


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    dic = Dictionary(argv[2:])
    doc = gemmi.cif.read(argv[1])
    findings = check(doc.sole_block(), dic)
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
