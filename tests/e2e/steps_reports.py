"""The report step of the end-to-end run, with the menus and tools found by name through the bars' test map
(barmap): Navigate > Reports > Quick Reports > Hour shows the hourly report with its page and interval combos
filled (e2e-report.png) and, on the hour before, its line inside the chart's frame (e2e-report-chart.png); the first period and
then Next Period move the page and the page combo follows (e2e-report-next.png); the application pictures
toolbar, filled by its refresh tool, has a bay 3 tool that opens bay 3 (e2e-pictoolbar.png). No display
opened so far wrote a "Skyt:" line to the terminal.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

import barmap
import steps_charts


def _combo(e2e, map_folder, pid, name):
    return barmap.wait_item(e2e, map_folder, pid, "tool", name=name)


def run(e2e, frame, out, map_folder, pid, hand_over):
    barmap.menu_path(e2e, frame, map_folder, pid, "miNavigate", "miRMeasReports", "miRQuickReports", "miRQuickReportHourly")
    e2e.wait_for("the hourly report's pages", lambda: _combo(e2e, map_folder, pid, "tbMRReportPages").entries > 0)
    interval = e2e.wait_for("the hourly report's intervals",
                            lambda: (lambda c: c if c.entries > 0 and c.enabled else None)(
                                _combo(e2e, map_folder, pid, "tbMQRHourTimeInterval")))
    print(f"e2e: the hourly report offers {interval.entries} intervals", flush=True)
    e2e.picture(out, "e2e-report.png")
    # The newest page is shown, the last hour up to now. The line is looked at on the hour before it, whose
    # values all lie in the past.
    newest = _combo(e2e, map_folder, pid, "tbMRReportPages").caption
    barmap.click_until(e2e, "the hour before", map_folder, pid, "tool", "tbMeasReportsGraphPrevPeriod",
                       lambda: _combo(e2e, map_folder, pid, "tbMRReportPages").caption != newest)
    # Its values alike (a sine of a minute sampled every five minutes): a line through the frame's middle.
    steps_charts.wait_curve_inside_frame(e2e, out, "e2e-report-chart.png", "the hourly report", 0.25)
    barmap.click_until(e2e, "the newest page", map_folder, pid, "tool", "tbMeasReportsGraphLastPeriod",
                       lambda: _combo(e2e, map_folder, pid, "tbMRReportPages").caption == newest)

    # To the first page, then one page on; the page combo names the page shown.
    barmap.click_until(e2e, "the first page", map_folder, pid, "tool", "tbMeasReportsGraphFirstPeriod",
                       lambda: _combo(e2e, map_folder, pid, "tbMRReportPages").caption != newest)
    first = _combo(e2e, map_folder, pid, "tbMRReportPages").caption
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-report-first.png")
    barmap.click_until(e2e, "the next page", map_folder, pid, "tool", "tbMeasReportsGraphNextPeriod",
                       lambda: _combo(e2e, map_folder, pid, "tbMRReportPages").caption != first)
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-report-next.png")
    if e2e.differing_pixels(out, "e2e-report-first.png", "e2e-report-next.png") == 0:
        raise e2e.Failure("Next Period changed nothing")

    # The process display back, then bay 3 from the application pictures toolbar.
    hand_over(r"C:\kn\apl\DEMO\PICT\bay1.v", None)
    # The toolbar's own refresh tool fills it from the picture folder (the demo has no display shortcuts).
    barmap.click_until(e2e, "the bay 3 tool", map_folder, pid, "tool", "tbUpdateToolbar",
                       lambda: barmap.find(map_folder, pid, "tool", name="bay3.v"))
    barmap.click_until(e2e, "bay 3 in the title", map_folder, pid, "tool", "bay3.v",
                       lambda: "(bay3)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-pictoolbar.png")
    # Displays opened all along, with tracing off: none of their timing lines reached the terminal.
    steps_charts.no_debugger_output(e2e, out, pid)
