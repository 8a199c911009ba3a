#!/usr/bin/env python3
"""An example's page in headless Chromium.

Runs quorlance on an example folder (copied into a temporary folder), then
quorlance-report --view there with any further report arguments, and opens
the page with tests/view/browser_check.py. The counts it must show come from
the report's own tables, not from the page: the labels of S_labels.tsv, and
the models of the default view, that is the good ones of S_models.tsv (all
of them when fewer than 2 are good), thinned to at most 100. The page must
also name the chosen hand and carry the structure when one is given.

Usage: view_example.py QUORLANCE QUORLANCE_REPORT EXAMPLE_DIR CONTROL SCREENSHOT [REPORT_ARGS...]
Exit status: that of browser_check.py (77: no Chromium, a skip), or 1.
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile

DRAWN_MODELS = 100  # the page's default thinning limit per view


def main():
    program, report, example, control, screenshot, *report_args = sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    checker = os.path.join(here, "..", "view", "browser_check.py")
    with tempfile.TemporaryDirectory(prefix="view_example_") as work:
        # The inputs only (a run there before leaves its outputs beside them):
        # the control, positions and distance files and the files the report
        # arguments name.
        for name in os.listdir(example):
            source = os.path.join(example, name)
            if os.path.isfile(source) and (name.endswith((".inp", ".dat")) or name in report_args):
                shutil.copy(source, work)
        for args in ([program, control], [report, "--view", "--out", "example", *report_args, control]):
            done = subprocess.run(args, cwd=work, capture_output=True, text=True)
            if done.returncode != 0:
                print(f"{os.path.basename(args[0])} failed ({done.returncode}):\n{done.stderr}")
                return 1

        def rows(name):
            with open(os.path.join(work, name), newline="") as f:
                return list(csv.DictReader(f, delimiter="\t"))

        models = rows("example_models.tsv")
        good = sum(1 for m in models if m["good"] == "1")
        pool = good if good >= 2 else len(models)
        expected_models = min(pool, DRAWN_MODELS)
        expected_labels = len(rows("example_labels.tsv"))
        page = os.path.join(work, "example_view.html")
        with open(page, encoding="utf-8") as f:
            html = f.read()
        for needed in ("<b>Hand:</b> the ", "3Dmol.js"):
            if needed not in html:
                print(f"the page lacks {needed!r}")
                return 1
        if "--structure" in report_args and "drawn as a cartoon" not in html:
            print("the structure is not drawn")
            return 1
        print(f"{len(models)} models, {good} good: expecting {expected_models} drawn, {expected_labels} labels")
        os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
        done = subprocess.run([sys.executable, checker, page, "--models", str(expected_models),
                               "--labels", str(expected_labels), "--screenshot", screenshot])
        return done.returncode


if __name__ == "__main__":
    sys.exit(main())
