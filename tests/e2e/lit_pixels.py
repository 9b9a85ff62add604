"""Checks which pixels of a screenshot are lit (not black), case by case.

Usage: python3 lit_pixels.py FILE < CASES

Each case line is one of
  NAME box X0 Y0 X1 Y1 R0 R1 C0 C1 N    the lit pixels of the region (X0, Y0)..(X1, Y1), inclusive, span the
                                        rows R0..R1 and the columns C0..C1 and are N in number
  NAME lit X Y  /  NAME unlit X Y       one pixel is lit / black
  NAME upright X0 Y0 X1 Y1 R0 R1        the region holds lit pixels within the rows R0..R1 only, and its
                                        highest lit row has more lit pixels than its lowest (a "T")
Prints what it found for every case and exits with 1 when any differs from what was expected.
"""
import sys

import png_rows


def read_lit(path):
    """Whether the pixel (x, y) of the PNG file is lit."""
    width, height, channels, rows = png_rows.read_png(path)
    return lambda x, y: any(rows[y][x * channels:x * channels + 3])


def lit_in(lit, x0, y0, x1, y1):
    return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if lit(x, y)]


def describe(points):
    if not points:
        return "nothing lit"
    ys, xs = [y for _, y in points], [x for x, _ in points]
    return f"rows {min(ys)}..{max(ys)} cols {min(xs)}..{max(xs)} n={len(points)}"


def main():
    lit = read_lit(sys.argv[1])
    failed = False
    for line in sys.stdin:
        fields = line.split()
        if not fields or fields[0].startswith("#"):
            continue
        name, kind, numbers = fields[0], fields[1], [int(f) for f in fields[2:]]
        if kind == "box":
            x0, y0, x1, y1, r0, r1, c0, c1, n = numbers
            found = describe(lit_in(lit, x0, y0, x1, y1))
            expected = f"rows {r0}..{r1} cols {c0}..{c1} n={n}"
        elif kind in ("lit", "unlit"):
            found = "lit" if lit(*numbers) else "unlit"
            expected = kind
        else:
            x0, y0, x1, y1, r0, r1 = numbers
            points = lit_in(lit, x0, y0, x1, y1)
            ys = [y for _, y in points]
            upright = bool(points) and ys.count(min(ys)) > ys.count(max(ys))
            inside = bool(points) and r0 <= min(ys) and max(ys) <= r1
            found = ("upright" if upright else "not upright") + (" inside" if inside else " outside")
            expected = "upright inside"
        ok = found == expected
        failed |= not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {found}" + ("" if ok else f" (expected {expected})"))
    sys.exit(1 if failed else 0)


main()
