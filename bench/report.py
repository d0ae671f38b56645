"""Prints the benchmark table: each figure beside the reference measured in the same run."""

import json
import sys


def main(inprocess_json, wholeprogram_json):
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
    rows = [
        ("FormatReadout per call (ns) vs std::to_chars", conversion, floor, 2.0),
        ("FormatReadout per call (ns) vs std::to_chars into a new QString", conversion,
         into_qstring, None),
        ("pass, own work beyond the driver (ns) vs 32 bare setText", own, bare, 1.2),
        ("pass into 32 boxes (ns) vs 32 bare setText", with_boxes, bare, None),
        ("torva5820-read pass, own work beyond the driver (ns) vs 32 bare setText", reader, bare,
         1.2),
    ]
    rows += [tuple(row) for row in whole]

    print("| Figure | Measured | Reference | Ratio | Target |")
    print("|---|---:|---:|---:|---|")
    for name, value, reference, ratio_limit in rows:
        ratio = value / reference if reference else float("nan")
        if ratio_limit is not None:
            target = "ratio <= %.1f" % ratio_limit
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
        print("| %s | %.3f | %.3f | %.3f | %s %s |" % (name, value, reference, ratio, target,
                                                     "met" if met else "MISSED"))


if __name__ == "__main__":
    main(*sys.argv[1:3])
