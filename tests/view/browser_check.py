#!/usr/bin/env python3
"""Opens a 3D page in headless Chromium and checks that it works offline.

Drives the browser over the DevTools protocol on --remote-debugging-pipe
(standard library only), waits for #status to reach data-state="ready",
checks data-models / data-labels against the expected counts, fails on
data-state="error", on a timeout, and on any request whose URL is not file:,
data: or blob:, saves a screenshot and prints the time to ready.

Exit status: 0 passed, 1 failed, 77 no Chromium found (a skip for CTest).
With --expect-failure TEXT the verdict is inverted: the check passes only when
the page fails it with a message containing TEXT.
"""

import argparse
import base64
import fcntl
import json
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time

ALLOWED_SCHEMES = ("file:", "data:", "blob:")
SKIP = 77


class CheckFailed(Exception):
    pass


def find_chromium(given):
    for candidate in (given, os.environ.get("QUORLANCE_CHROMIUM")):
        if candidate:
            path = shutil.which(candidate) or (candidate if os.access(candidate, os.X_OK) else None)
            if not path:
                raise CheckFailed(f"Chromium not found at {candidate}")
            return path
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One Chromium process and its DevTools pipe (fd 3 in, fd 4 out)."""

    def __init__(self, binary, profile, window, log):
        # Pipe ends above 4, so that moving the child's onto 3 and 4 never
        # meets one already there; all are close-on-exec but the moved copies.
        def high(fd):
            moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
            os.close(fd)
            return moved

        to_child_r, self._to_child = map(high, os.pipe())
        self._from_child, from_child_w = map(high, os.pipe())
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--enable-unsafe-swiftshader", "--remote-debugging-pipe",
                 f"--user-data-dir={profile}", f"--window-size={window}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run its sandbox as root

        def wire_pipe():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self.started = time.monotonic()
        self.process = subprocess.Popen([binary, *flags, "about:blank"], stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=log, preexec_fn=wire_pipe, close_fds=False)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self._from_child], [], [], left)
            if not ready:
                return None
            chunk = os.read(self._from_child, 1 << 20)
            if not chunk:
                raise CheckFailed(f"the browser closed its DevTools pipe (exit status {self.process.poll()})")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_child, json.dumps(message).encode() + b"\0")
        except BrokenPipeError:
            raise CheckFailed(f"the browser closed its DevTools pipe (exit status {self.process.poll()})")
        return self._next_id

    def call(self, method, params=None, session=None, timeout=30.0):
        wanted = self.send(method, params, session)
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message is None:
                raise CheckFailed(f"no answer to {method} within {timeout:.0f} s")
            if message.get("id") == wanted:
                if "error" in message:
                    raise CheckFailed(f"{method} failed: {message['error'].get('message')}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)
                self.on_event(message)

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            message = self._read_message(deadline)
            if message is None:
                return
            if "method" in message:
                self.events.append(message)
                self.on_event(message)

    def on_event(self, message):
        pass

    def close(self):
        try:
            self.send("Browser.close")
        except (OSError, CheckFailed):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self._to_child, self._from_child):
            try:
                os.close(fd)
            except OSError:
                pass


STATUS_JS = """(() => {
  const s = document.getElementById('status');
  if (!s) return JSON.stringify({state: document.readyState === 'complete' ? 'missing' : 'loading'});
  return JSON.stringify({state: s.dataset.state || '', models: s.dataset.models ?? null,
                         labels: s.dataset.labels ?? null, clouds: s.dataset.clouds ?? null,
                         dyeAnchors: s.dataset.dyeAnchors ?? null,
                         message: s.dataset.message || s.textContent});
})()"""


def run_check(args, binary, log):
    page = pathlib.Path(args.page).resolve()
    if not page.is_file():
        raise CheckFailed(f"no page at {page}")
    url = page.as_uri()
    requests = []
    problems = []  # exceptions and console errors, shown when the check fails

    with tempfile.TemporaryDirectory(prefix="quorlance-chromium-") as profile:
        browser = Browser(binary, profile, args.window, log)
        try:
            def on_event(message):
                method, params = message["method"], message.get("params", {})
                if method == "Network.requestWillBeSent":
                    requests.append(params["request"]["url"])
                elif method == "Network.webSocketCreated":
                    requests.append(params["url"])
                elif method == "Runtime.exceptionThrown":
                    details = params.get("exceptionDetails", {})
                    problems.append("exception: " + str(details.get("exception", {}).get("description")
                                                        or details.get("text")))
                elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
                    problems.append("console: " + " ".join(str(a.get("value", a.get("description")))
                                                          for a in params.get("args", [])))
                elif method == "Target.attachedToTarget":
                    # Workers and frames: watch their requests too, then let them run.
                    child = params["sessionId"]
                    browser.send("Network.enable", session=child)
                    browser.send("Runtime.runIfWaitingForDebugger", session=child)

            browser.on_event = on_event
            target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            for method, params in (("Network.enable", {}), ("Page.enable", {}), ("Runtime.enable", {}),
                                   ("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True,
                                                             "flatten": True})):
                browser.call(method, params, session)
            navigated = time.monotonic()
            result = browser.call("Page.navigate", {"url": url}, session)
            if result.get("errorText"):
                raise CheckFailed(f"navigation failed: {result['errorText']}")

            deadline = navigated + args.timeout
            status = {"state": "loading"}
            while time.monotonic() < deadline:
                value = browser.call("Runtime.evaluate", {"expression": STATUS_JS, "returnByValue": True},
                                     session)
                status = json.loads(value.get("result", {}).get("value") or '{"state": "loading"}')
                if status["state"] in ("ready", "error"):
                    break
                browser.pump(0.05)
            ready = time.monotonic()
            # Late requests (timers, lazy loads) still count.
            browser.pump(args.settle)

            shot = browser.call("Page.captureScreenshot", {"format": "png"}, session)
            screenshot = pathlib.Path(args.screenshot) if args.screenshot else page.with_suffix(".png")
            screenshot.write_bytes(base64.b64decode(shot["data"]))
            print(f"screenshot: {screenshot}")
        finally:
            browser.close()

    outside = [u for u in requests if not u.startswith(ALLOWED_SCHEMES)]
    print(f"requests: {len(requests)}, outside file:/data:/blob: {len(outside)}")
    for line in problems:
        print(f"page said: {line}")

    failures = []
    if status["state"] == "error":
        failures.append(f"the page reported an error: {status.get('message')}")
    elif status["state"] != "ready":
        failures.append(f"the page was not ready within {args.timeout:.0f} s (state: {status['state']})")
    else:
        print(f"ready: {ready - browser.started:.2f} s after the browser started, "
              f"{ready - navigated:.2f} s after navigation")
        print(f"drawn: data-models={status['models']} data-labels={status['labels']}")
        for key, want in (("models", args.models), ("labels", args.labels), ("clouds", args.clouds),
                          ("dyeAnchors", args.dye_anchors)):
            if want is not None and status[key] != str(want):
                attribute = "dye-anchors" if key == "dyeAnchors" else key
                failures.append(f"data-{attribute} is {status[key]}, expected {want}")
    for u in outside:
        failures.append(f"request outside the file: {u}")
    if failures:
        raise CheckFailed("; ".join(failures))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page", help="the HTML file")
    parser.add_argument("--models", type=int, help="expected data-models")
    parser.add_argument("--labels", type=int, help="expected data-labels")
    parser.add_argument("--clouds", type=int, help="expected data-clouds (accessible volumes drawn)")
    parser.add_argument("--dye-anchors", type=int,
                        help="expected data-dye-anchors (anchors whose hover names a dye's mean position)")
    parser.add_argument("--screenshot", help="PNG path (default: the page's path with .png)")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds to wait for ready (60)")
    parser.add_argument("--settle", type=float, default=0.5, help="seconds to keep watching requests after ready")
    parser.add_argument("--window", default="1400,900", help="window size W,H (1400,900)")
    parser.add_argument("--chromium", help="browser binary (default: $QUORLANCE_CHROMIUM, chromium on PATH)")
    parser.add_argument("--expect-failure", metavar="TEXT",
                        help="pass only if the check fails with a message containing TEXT")
    args = parser.parse_args()

    try:
        binary = find_chromium(args.chromium)
    except CheckFailed as e:
        print(f"FAILED: {e}")
        return 1
    if binary is None:
        print("SKIPPED: no chromium on PATH (set QUORLANCE_CHROMIUM or --chromium)")
        return SKIP

    with tempfile.TemporaryFile() as log:
        try:
            run_check(args, binary, log)
            error = None
        except CheckFailed as e:
            error = str(e)
        if error and not args.expect_failure:
            log.seek(0)
            tail = log.read()[-4000:].decode(errors="replace").strip()
            if tail:
                print("browser log (tail):\n" + tail)

    if args.expect_failure:
        if error is None:
            print(f"FAILED: the check passed, but it should have failed with '{args.expect_failure}'")
            return 1
        if args.expect_failure not in error:
            print(f"FAILED: the check failed for another reason: {error}")
            return 1
        print(f"passed: the check failed as expected: {error}")
        return 0
    if error:
        print(f"FAILED: {error}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
