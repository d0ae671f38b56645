"""Turns one run of the benchmarks into tables, each figure beside the reference measured in the
same run, and prints them; with --page, also writes them into the performance page with the date
and the machine of the run, and the notes that go with them.

    report.py [--page FILE --notes FILE --software TEXT] TITLE INPROCESS_JSON WHOLEPROGRAM_JSON
              [TITLE INPROCESS_JSON WHOLEPROGRAM_JSON ...]
"""

import argparse
import datetime
import json
import os
import platform


def rows(inprocess_json, wholeprogram_json):
    """(figure, measured, reference, ratio limit or None) for each figure of one platform."""
    with open(inprocess_json) as source:
        benchmarks = json.load(source)["benchmarks"]
    # With repetitions, the median stands for each figure.
    if any("aggregate_name" in b for b in benchmarks):
        benchmarks = [dict(b, name=b["run_name"]) for b in benchmarks
                      if b.get("aggregate_name") == "median"]
    runs = {b["name"]: b for b in benchmarks}
    with open(wholeprogram_json) as source:
        whole = json.load(source)

    # Each conversion run turns all 4096 codes into text; times are in nanoseconds.
    conversion = runs["conversion_FormatReadout"]["real_time"] / 4096
    floor = runs["conversion_to_chars"]["real_time"] / 4096
    into_qstring = runs["conversion_to_chars_into_QString"]["real_time"] / 4096
    own = runs["pass_own_work"]["real_time"]
    with_boxes = runs["pass_with_boxes"]["real_time"]
    bare = runs["pass_bare_setText"]["real_time"]
    reader = runs["reader_pass_own_work"]["real_time"]
    reader_jsonl = runs["reader_pass_jsonl_own_work"]["real_time"]
    reader_summary = runs["reader_pass_summary_own_work"]["real_time"]
    reader_check = runs["reader_pass_check_own_work"]["real_time"]
    figures = [
        ("FormatReadout per call (ns) vs std::to_chars", conversion, floor, 2.0),
        ("FormatReadout per call (ns) vs std::to_chars into a new QString", conversion,
         into_qstring, None),
        ("pass, own work beyond the driver (ns) vs 32 bare setText", own, bare, 1.2),
        ("pass into 32 boxes (ns) vs 32 bare setText", with_boxes, bare, None),
        ("torva5820-read pass, own work beyond the driver (ns) vs 32 bare setText", reader, bare,
         0.25),
        ("torva5820-read --format jsonl pass, own work beyond the driver (ns) vs 32 bare setText",
         reader_jsonl, bare, 0.25),
        ("torva5820-read --summary pass, own work beyond the driver (ns) vs 32 bare setText",
         reader_summary, bare, 0.25),
        ("torva5820-read --check pass, own work beyond the driver (ns) vs 32 bare setText",
         reader_check, bare, 0.25),
    ]
    return figures + [tuple(row) for row in whole]


def table(figures):
    """The figures as a Markdown table, with each target and whether it was met."""
    lines = ["| Figure | Measured | Reference | Ratio | Target |", "|---|---:|---:|---:|---|"]
    for name, value, reference, ratio_limit in figures:
        ratio = value / reference if reference else float("nan")
        if ratio_limit is not None:
            target = "ratio <= %g" % ratio_limit
            met = ratio <= ratio_limit
        elif "60th" in name or "drift" in name:
            target, met = "within +-5", abs(value) <= reference
        elif "first pass" in name:
            target, met = "1000 +- 5", abs(value - reference) <= 5
        elif "CPU" in name:
            target, met = "< 0.2", value < reference
        elif "boxes" in name or "QString" in name:
            target, met = "(for scale)", True
        else:
            target, met = "<= %g" % reference, value <= reference
        lines.append("| %s | %.3f | %.3f | %.3f | %s %s |" % (
            name, value, reference, ratio, target, "met" if met else "MISSED"))
    return lines


def first_value(path, key):
    """The value after "key:" on the first line of `path` that has one, as /proc's files hold."""
    with open(path) as source:
        for line in source:
            name, _, value = line.partition(":")
            if name.strip() == key:
                return value.strip()
    raise SystemExit("report.py: %s names no %s" % (path, key))


def machine(software):
    """What the run ran on, one line each, `software` last."""
    kib = int(first_value("/proc/meminfo", "MemTotal").split()[0])
    with open("/etc/debian_version") as source:
        debian = source.read().strip()
    return [
        "- CPU: %s, %d cores" % (first_value("/proc/cpuinfo", "model name"), os.cpu_count()),
        "- memory: %.1f GiB" % (kib / 1024 / 1024),
        "- Debian %s, kernel %s %s" % (debian, platform.system(), platform.release()),
        "- %s" % software,
        # Other work on the machine shows in the figures: the last 15 minutes span the run.
        "- load average over the last 1, 5 and 15 minutes as the run ended: %.2f, %.2f, %.2f"
        % os.getloadavg(),
    ]


def page(sections, notes, software):
    """The performance page: who writes it, when and where the run was, the tables, the notes."""
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    lines = ["# Performance", "",
             "This page is written by `scripts/bench` from its run, not by hand: run it again to",
             "bring the page up to date. The notes under the tables come from `bench/notes.md`.",
             "", "The run of %s, on:" % now, ""]
    lines += machine(software)
    for title, figures in sections:
        lines += ["", "## %s" % title, ""] + table(figures)
    with open(notes) as source:
        lines += ["", source.read().rstrip("\n")]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", help="also write the performance page here")
    parser.add_argument("--notes", help="the notes that follow the tables on the page")
    parser.add_argument("--software", help="the versions of Qt and Wine, for the page")
    parser.add_argument("runs", nargs="+",
                        help="TITLE INPROCESS_JSON WHOLEPROGRAM_JSON, for each platform")
    arguments = parser.parse_args()
    if len(arguments.runs) % 3:
        parser.error("each platform takes three arguments: TITLE INPROCESS_JSON "
                     "WHOLEPROGRAM_JSON")
    if arguments.page and not (arguments.notes and arguments.software):
        parser.error("--page takes --notes and --software")
    sections = [(arguments.runs[at], rows(arguments.runs[at + 1], arguments.runs[at + 2]))
                for at in range(0, len(arguments.runs), 3)]
    for number, (title, figures) in enumerate(sections):
        print(("\n" if number else "") + title + ":")
        print("\n".join(table(figures)))
    if arguments.page:
        text = page(sections, arguments.notes, arguments.software)
        with open(arguments.page, "w") as target:
            target.write(text)
        print("\nwrote %s" % arguments.page)


if __name__ == "__main__":
    main()
