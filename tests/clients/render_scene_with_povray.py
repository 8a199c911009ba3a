"""Renders the scene of the small job with POV-Ray and looks at the picture.

Usage: render_scene_with_povray.py <quorlance binary> [povray executable]

The render must finish with status 0 and no error message, and the picture
must show the labels: a fair share of pixels off the white background, among
them red, green and blue ones (the colours of the first three labels).
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
from small_run import run_small, scratch, skip

WIDTH, HEIGHT = 160, 120


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8- or 16-bit RGB(A) PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if colour not in (2, 6) or depth not in (8, 16) or interlace != 0:
        raise ValueError("unexpected PNG layout: colour type %d, depth %d, interlace %d" % (colour, depth, interlace))
    channels = 3 if colour == 2 else 4
    bpp = channels * depth // 8
    stride = width * bpp
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
            elif kind != 0:
                raise ValueError("unknown PNG filter %d" % kind)
        step = depth // 8  # 16-bit samples: the high byte is enough here
        rows.append([tuple(line[x * bpp + k * step] for k in range(3)) for x in range(width)])
        previous = line
    return width, height, rows


def dominant(pixel):
    """'r', 'g' or 'b' when one channel clearly leads, else None."""
    r, g, b = pixel
    for name, lead, others in (("r", r, (g, b)), ("g", g, (r, b)), ("b", b, (r, g))):
        if lead >= 80 and lead > 2 * max(others) + 30:
            return name
    return None


def main():
    binary = os.path.abspath(sys.argv[1])
    povray = sys.argv[2] if len(sys.argv) > 2 else shutil.which("povray")
    if not povray or not os.path.exists(povray):
        skip("povray is not installed (apt-get install povray)")
    with scratch() as work:
        run_small(binary, work)
        render = subprocess.run([povray, "+Ismall.pov", "+Osmall.png", "+FN", "+W%d" % WIDTH, "+H%d" % HEIGHT,
                                 "-D", "-P", "+A0.3"], cwd=work, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        log = render.stdout.decode(errors="replace") + render.stderr.decode(errors="replace")
        if render.returncode != 0:
            sys.exit("povray failed with status %d:\n%s" % (render.returncode, log[-3000:]))
        errors = [line for line in log.splitlines() if re.search(r"\berror\b", line, re.IGNORECASE)]
        if errors:
            sys.exit("povray reported errors:\n" + "\n".join(errors))
        width, height, rows = read_png(os.path.join(work, "small.png"))

    if (width, height) != (WIDTH, HEIGHT):
        sys.exit("picture is %dx%d, expected %dx%d" % (width, height, WIDTH, HEIGHT))
    pixels = [p for row in rows for p in row]
    drawn = [p for p in pixels if min(p) < 235]
    share = len(drawn) / len(pixels)
    hues = {dominant(p) for p in drawn} - {None}
    print("%.1f%% of the pixels drawn, clear hues: %s" % (100 * share, "".join(sorted(hues))))
    if share < 0.005:
        sys.exit("the picture is blank")
    if share > 0.9:
        sys.exit("the picture is covered: the camera sits inside the scene or the background is missing")
    if not {"r", "g", "b"} <= hues:
        sys.exit("red, green and blue blobs expected, found hues %s" % sorted(hues))


if __name__ == "__main__":
    main()
