#!/usr/bin/python3
"""The report's two pictures rendered in headless Chromium, a screenshot each.

Three reports: a DETERMINED one (bench/networks/ubq12, its own run), an
UNDERDETERMINED one (the protease example with label 129 held by two
distances only) and one of 399 labels (the golden 399-label network and the
ensemble it fixes). Each SVG is opened in the browser; its rendered size must
be the size it declares (the labels chart at most 1600 px high, in its compact
form above 60 labels), and the marks must be drawn, with a box of their own
inside the picture: the verdict, the p line (absent without degrees of
freedom), the first cluster's best model, the precision bars or the "no
precision" marks, the fit-excluded and zero-scatter marks, the sorted
precision curve. The screenshots go to OUT_DIR.

Usage: svg_pictures.py QUORLANCE QUORLANCE_REPORT SOURCE_DIR OUT_DIR
Exit status: 0 passed, 1 failed, 77 no Chromium (a skip for CTest).
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "view"))
import browser_check  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# Each mark: a selector, how many the picture must hold (None: at least one; 0: none).
MARKS_JS = """(() => {
  const svg = document.querySelector('svg');
  const box = svg.getBoundingClientRect();
  const out = {width: box.width, height: box.height, marks: {}};
  for (const [name, selector] of Object.entries(%s)) {
    const found = Array.from(document.querySelectorAll(selector));
    const drawn = found.filter(e => {
      const b = e.getBoundingClientRect();
      return (b.width > 0 || b.height > 0) && b.right > box.left && b.left < box.right &&
             b.bottom > box.top && b.top < box.bottom;
    });
    out.marks[name] = {found: found.length, drawn: drawn.length,
                       text: found.length ? (found[0].textContent || '') : ''};
  }
  return JSON.stringify(out);
})()"""


def render(binary, svg_path, selectors, screenshot):
    """Opens the SVG, measures its marks and saves a screenshot of it."""
    with open(svg_path) as f:
        head = f.read(400)
    width = int(head.split('width="')[1].split('"')[0])
    height = int(head.split('height="')[1].split('"')[0])
    with tempfile.TemporaryDirectory(prefix="quorlance-svg-") as profile, tempfile.TemporaryFile() as log:
        browser = browser_check.Browser(binary, profile, f"{width},{height}", log)
        try:
            target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            browser.call("Page.enable", {}, session)
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session)
            browser.call("Page.navigate", {"url": "file://" + os.path.abspath(svg_path)}, session)
            browser.pump(1.0)
            value = browser.call("Runtime.evaluate",
                                 {"expression": MARKS_JS % json.dumps(selectors), "returnByValue": True}, session)
            measured = json.loads(value["result"]["value"])
            shot = browser.call("Page.captureScreenshot",
                                {"format": "png", "captureBeyondViewport": True,
                                 "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}}, session)
            png = base64.b64decode(shot["data"])
            with open(screenshot, "wb") as f:
                f.write(png)
        finally:
            browser.close()
    shot_w, shot_h = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
    return width, height, measured, (shot_w, shot_h)


def report(report_binary, folder, args, prefix):
    done = subprocess.run([report_binary, "--out", prefix, *args], cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"quorlance-report {' '.join(args)} failed: {done.stderr}")
    return json.load(open(os.path.join(folder, prefix + "_report.json")))


def make_cases(program, report_binary, source, work):
    """(name, folder, prefix, report JSON) of the three reports."""
    cases = []
    ubq = os.path.join(work, "determined")
    shutil.copytree(os.path.join(source, "bench", "networks", "ubq12"), ubq)
    subprocess.run([program, "job.inp"], cwd=ubq, check=True, capture_output=True)
    cases.append(("determined", ubq, "r", report(report_binary, ubq, ["job.inp"], "r")))

    under = os.path.join(work, "underdetermined")
    shutil.copytree(os.path.join(source, "examples", "protease"), under)
    with open(os.path.join(under, "distances.dat")) as f:
        lines = f.readlines()
    dropped = [i for i, line in enumerate(lines) if line.split()[:2] in (["43", "129"], ["129", "43"])]
    del lines[dropped[0]]
    with open(os.path.join(under, "distances.dat"), "w") as f:
        f.writelines(lines)
    subprocess.run([program, "protease.inp"], cwd=under, check=True, capture_output=True)
    cases.append(("underdetermined", under, "r", report(report_binary, under, ["protease.inp"], "r")))

    large = os.path.join(work, "labels399")
    shutil.copytree(os.path.join(source, "tests", "golden", "large_network_399_labels", "input"), large)
    shutil.copy(os.path.join(source, "tests", "golden", "large_network_399_labels", "expected", "job.pdb"), large)
    cases.append(("labels399", large, "r", report(report_binary, large, ["job.inp", "job.pdb"], "r")))
    return cases


def main():
    program, report_binary, source, out_dir = (os.path.abspath(a) for a in sys.argv[1:5])
    try:
        binary = browser_check.find_chromium(None)
    except browser_check.CheckFailed as e:
        print(f"FAILED: {e}")
        return 1
    if binary is None:
        print("SKIPPED: no chromium on PATH (set QUORLANCE_CHROMIUM)")
        return browser_check.SKIP
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="quorlance-pictures-") as work:
        for name, folder, prefix, doc in make_cases(program, report_binary, source, work):
            verdict = doc["verdict"]
            labels = len(doc["labels"])
            has_dof = doc["network"]["dof"] > 0
            precise = verdict not in ("NO_FIT", "UNDERDETERMINED")
            print(f"{name}: {verdict}, {labels} labels")
            expected_verdict = {"determined": "DETERMINED", "underdetermined": "UNDERDETERMINED"}.get(name)
            if expected_verdict:
                check(verdict == expected_verdict, f"{name}: the verdict is {verdict}")

            funnel_marks = {"verdict": "#verdict", "p-line": "#p-line", "no-dof": "#no-dof-note",
                            "first": ".mark-first", "points": "circle"}
            w, h, m, shot = render(binary, os.path.join(folder, prefix + "_funnel.svg"), funnel_marks,
                                   os.path.join(out_dir, f"{name}_funnel.png"))
            check(shot == (w, h) and (round(m["width"]), round(m["height"])) == (w, h),
                  f"{name} funnel: drawn {m['width']}x{m['height']}, screenshot {shot}, declared {w}x{h}")
            marks = m["marks"]
            check(verdict in marks["verdict"]["text"] and marks["verdict"]["drawn"] == 1,
                  f"{name} funnel: the verdict is not in the picture ({marks['verdict']})")
            check(marks["p-line"]["drawn"] == (1 if has_dof else 0) and marks["no-dof"]["drawn"] == (0 if has_dof else 1),
                  f"{name} funnel: p line {marks['p-line']}, note {marks['no-dof']}, dof {doc['network']['dof']}")
            check(marks["first"]["drawn"] == 1, f"{name} funnel: the first cluster's best model is not marked")
            check(marks["points"]["drawn"] >= len(doc["models"]), f"{name} funnel: {marks['points']} points drawn")

            label_marks = {"verdict": "#verdict", "rows": "text[text-anchor=end]", "precision": ".precision",
                           "none": ".no-precision", "fit-excluded": ".fit-excluded", "zero": ".zero-scatter",
                           "curve": "#precision-curve"}
            w, h, m, shot = render(binary, os.path.join(folder, prefix + "_labels.svg"), label_marks,
                                   os.path.join(out_dir, f"{name}_labels.png"))
            check(shot == (w, h) and (round(m["width"]), round(m["height"])) == (w, h),
                  f"{name} labels: drawn {m['width']}x{m['height']}, screenshot {shot}, declared {w}x{h}")
            check(h <= 1600, f"{name} labels: {h} px high")
            marks = m["marks"]
            rows = min(labels, 30) if labels > 60 else labels
            check(marks["verdict"]["drawn"] == 1 and verdict in marks["verdict"]["text"],
                  f"{name} labels: the verdict is not in the picture")
            check(marks["curve"]["drawn"] == (1 if labels > 60 else 0), f"{name} labels: curve {marks['curve']}")
            if precise:
                check(marks["precision"]["drawn"] == rows, f"{name} labels: {marks['precision']} precision bars, {rows} rows")
            else:
                check(marks["none"]["drawn"] == rows and marks["precision"]["found"] == 0,
                      f"{name} labels: {marks['none']} no-precision marks, {rows} rows")
            excluded = sum(1 for l in doc["labels"] if not l["fit"])
            if labels <= 60:
                check(marks["fit-excluded"]["drawn"] == excluded, f"{name} labels: fit-excluded {marks['fit-excluded']}")
                singleton = len(doc["clusters"][0]["members"]) == 1
                if singleton:
                    check(marks["zero"]["drawn"] == rows, f"{name} labels: zero-scatter {marks['zero']}")
            print(f"  funnel and labels drawn, labels chart {w}x{h}")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
