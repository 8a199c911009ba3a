#!/usr/bin/python3
"""Merges DDL2 dictionaries into one file, for tools that read one only
(gemmi validate takes a single -d: the Debian build crashes with two).

The first dictionary is the base; each later one adds its save frames,
replacing a frame of the same name (as an extension redefines items), and
its item types that the base lacks. A type both define keeps the base's
construct (the FLR extension widens only 'author', which no file here
uses).

Usage: merge_dictionaries.py OUT.dic BASE.dic EXTENSION.dic [...]
"""

import sys

import gemmi


def merge(out_path, paths):
    doc = gemmi.cif.read(paths[0])
    base = doc[0]
    for path in paths[1:]:
        ext = gemmi.cif.read(path)[0]
        frames = {item.frame.name.lower() for item in ext if item.frame is not None}
        for item in list(base):
            if item.frame is not None and item.frame.name.lower() in frames:
                item.erase()
        for item in ext:
            if item.frame is not None:
                base.add_item(item)
        types = base.find("_item_type_list.", ["code", "primitive_code", "construct", "detail"])
        known = {row.str(0).lower() for row in types}
        loop = types.loop
        for row in ext.find("_item_type_list.", ["code", "primitive_code", "construct", "detail"]):
            if row.str(0).lower() not in known:
                loop.add_row([row[0], row[1], row[2], row[3]])
    doc.write_file(out_path)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    merge(sys.argv[1], sys.argv[2:])
