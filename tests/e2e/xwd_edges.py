#!/usr/bin/env python3
"""Where the picture in an xwd dump of a window ends: the columns and rows of the window that are
not the letterbox's colour (the game's loading colour, #0e1228), as "left right top bottom"
(inclusive), or "none" for a window of bars only.
    xwd_edges.py FILE.xwd
"""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bpp, bytes_per_line, ncolours = h[7], h[11], h[12], h[19]
    if bpp not in (24, 32):
        raise SystemExit(f"{path}: {bpp} bits per pixel is not a true-colour dump")
    step = bpp // 8
    start = header_size + ncolours * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + width * step]
        pixels = []
        for x in range(width):
            p = line[x * step : x * step + step]
            if byte_order == 0:  # LSBFirst: blue, green, red(, pad)
                pixels.append((p[2], p[1], p[0]))
            else:
                pixels.append(tuple(p[-3:]))
        rows.append(pixels)
    return width, height, rows


def main():
    width, height, rows = read_xwd(sys.argv[1])
    # The bars are one flat colour; a column or row of the picture is not that colour all along.
    bars = (14, 18, 40)
    lit = lambda px: max(abs(a - b) for a, b in zip(px, bars)) > 1
    cols = [x for x in range(width) if any(lit(rows[y][x]) for y in range(0, height, 7))]
    lines = [y for y in range(height) if any(lit(rows[y][x]) for x in range(width))]
    if not cols or not lines:
        print("none")
    else:
        print(cols[0], cols[-1], lines[0], lines[-1])


if __name__ == "__main__":
    main()
