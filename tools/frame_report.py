#!/usr/bin/env python3
"""Summarises a frame-times file written by `glacette --frame-times FILE`.

Prints p50, p99 and max of each scene's frame cost (update + draw + present),
the first present after start, and every frame over the budget with what it
did (decode, build, capture, transition). The first frame is the start-up (the
first screen built and shown): it is reported on its own, with the time from
the program's start to its present.

  tools/frame_report.py FILE [--budget MS]
"""
import argparse
import csv
import sys
from collections import defaultdict


def percentile(values, p):
    s = sorted(values)
    if not s:
        return 0.0
    k = min(len(s) - 1, max(0, int(round(p / 100.0 * (len(s) - 1)))))
    return s[k]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file")
    ap.add_argument("--budget", type=float, default=16.7, help="a frame's budget in ms (default 16.7)")
    args = ap.parse_args()

    per_scene = defaultdict(list)
    over = []
    first_present = None
    start_up = None
    frames = 0
    with open(args.file, newline="") as f:
        for row in csv.DictReader(f):
            frames += 1
            cost = float(row["update_ms"]) + float(row["draw_ms"]) + float(row["present_ms"])
            if row["first_present_ms"] and first_present is None:
                first_present = float(row["first_present_ms"])
            if frames == 1:
                start_up = (row, cost)
                continue
            per_scene[row["scene"]].append(cost)
            if cost > args.budget:
                over.append((row, cost))

    print(f"{frames} frames; first present {first_present if first_present is not None else '-'} ms after start")
    if start_up:
        row, cost = start_up
        print(f"start-up frame: {cost:.2f} ms, did: {row['work'].replace(';', ', ') or '-'}")
    print(f"{'scene':<18}{'frames':>8}{'p50 ms':>9}{'p99 ms':>9}{'max ms':>9}")
    for scene, costs in per_scene.items():
        print(f"{scene:<18}{len(costs):>8}{percentile(costs, 50):>9.2f}{percentile(costs, 99):>9.2f}{max(costs):>9.2f}")
    print(f"{len(over)} frame(s) over {args.budget} ms after the first")
    for row, cost in over:
        work = row["work"].replace(";", ", ") or "-"
        print(f"  frame {row['frame']} at {float(row['time']):.2f} s in {row['scene']}: {cost:.2f} ms "
              f"(update {float(row['update_ms']):.2f}, draw {float(row['draw_ms']):.2f}, "
              f"present {float(row['present_ms']):.2f}) did: {work}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
