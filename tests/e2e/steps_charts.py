"""Checks of what a chart shows on the running program and of what its standard error holds, for the steps
that open trends and reports (steps_listpreconf, steps_reports):

- wait_curve_inside_frame: screenshots of a graphical trend or report show the curve's pixels inside the
  chart's frame, away from its top and bottom edges, and value labels left of the frame;
- no_debugger_output: the main window wrote no "Skyt:" line to its standard error (tracing is off and no
  debugger listens, so the debugger output stays out of the terminal).

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import os
import subprocess

# The colour of a chart's curve (CLineChart::CurveColour).
CURVE = bytes((0, 90, 200))


def _pixels(e2e, path):
    """The picture's width, height and its pixels as RGB bytes."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True,
                          timeout=e2e.STEP_TIMEOUT).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                          timeout=e2e.STEP_TIMEOUT).stdout
    return int(size[0]), int(size[1]), data


def _curve_fault(e2e, path, least):
    """Why the curve in the screenshot does not lie inside the chart's frame at least `least` of the frame's
    height away from its top and bottom edges with value labels left of the frame; None when it does."""
    width, height, data = _pixels(e2e, path)

    def dark(x, y):
        i = (y * width + x) * 3
        return data[i] < 100 and data[i + 1] < 100 and data[i + 2] < 100

    curve = []
    found = data.find(CURVE)
    while found >= 0:
        if found % 3 == 0:
            curve.append(((found // 3) % width, (found // 3) // width))
        found = data.find(CURVE, found + 1)
    if not curve:
        return "no curve drawn"
    # A column a quarter along the curve (away from the hairline in the middle): the frame's edges above and
    # below the curve there.
    xs = sorted({x for x, _ in curve})
    x = xs[len(xs) // 4]
    rows = [y for cx, y in curve if cx == x]
    top = next((y for y in range(min(rows), -1, -1) if dark(x, y)), None)
    bottom = next((y for y in range(max(rows), height) if dark(x, y)), None)
    if top is None or bottom is None:
        return f"no frame around the curve at x={x}"
    span = bottom - top
    if min(rows) - top < least * span or bottom - max(rows) < least * span:
        return f"the curve (rows {min(rows)}-{max(rows)}) lies on an edge of its frame (rows {top}-{bottom})"
    # Between the curve and the frame's bottom edge, where no curve covers the frame's left edge.
    row = (max(rows) + bottom) // 2
    left = next((cx for cx in range(x, -1, -1) if dark(cx, row)), None)
    if left is None:
        return "the frame has no left edge"
    labels = sum(1 for y in range(top, bottom + 1) for cx in range(max(0, left - 80), left - 5) if dark(cx, y))
    if labels < 20:
        return "no value labels left of the frame"
    return None


def wait_curve_inside_frame(e2e, out, picture, what, least):
    """Takes the screenshot `picture` until the chart shows its curve inside its frame at least `least` of the
    frame's height away from its top and bottom edges, with value labels left of the frame."""
    fault = ["not looked at"]

    def shown():
        e2e.picture(out, picture, quiet=True)
        fault[0] = _curve_fault(e2e, os.path.join(out, picture), least)
        return fault[0] is None
    try:
        e2e.wait_for(f"{what} drawn inside its frame", shown)
    except e2e.Failure:
        raise e2e.Failure(f"{what}: {fault[0]}")
    print(f"e2e: {picture}: {what} inside its frame", flush=True)


def no_debugger_output(e2e, out, pid):
    """Fails when the program `pid` wrote a "Skyt:" line to its standard error."""
    with open(os.path.join(out, "e2e-stderr.txt"), encoding="utf-8", errors="replace") as f:
        lines = [line for line in f if line.startswith(f"[{pid}] Skyt:")]
    if lines:
        raise e2e.Failure(f"the terminal got debugger output: {lines[0].strip()}")
