#!/usr/bin/env python3
"""Prints each benchmark's figure beside its anchor (bench/anchors.txt) from Google Benchmark JSON output.

Exits with 1 when any anchor is not met (a figure beyond its bound, a benchmark that failed, gave no
figure or did not run) and names each missed anchor at the end."""
import json
import os
import re
import sys


def load_anchors(path):
    """Rows of (program, name pattern, figure, comparison, value, note)."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 4)
            if len(parts) < 4:
                sys.exit(f"{path}:{number}: want: program benchmark figure anchor [note]")
            m = re.fullmatch(r"(>=|<=)([0-9.]+)", parts[3])
            if not m:
                sys.exit(f"{path}:{number}: an anchor is >=N or <=N, not {parts[3]}")
            rows.append((parts[0], re.compile(parts[1] + r"(/.*)?$"), parts[2], m.group(1), float(m.group(2)),
                         parts[4] if len(parts) > 4 else ""))
    return rows


def figure_of(bench, figure):
    """The named counter, or real_time / cpu_time in the benchmark's own unit."""
    if figure in ("real_time", "cpu_time"):
        return bench.get(figure), bench.get("time_unit", "")
    value = bench.get(figure)
    return (float(value), "") if isinstance(value, (int, float)) else (None, "")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: report.py anchors.txt results.json...")
    anchors = load_anchors(sys.argv[1])
    used = set()
    lines = []
    missed = []
    for path in sys.argv[2:]:
        program = os.path.splitext(os.path.basename(path))[0]
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            lines.append((program, "(no results)", str(e), "", "NOT MET"))
            missed.append(f"{program}: no results ({e})")
            continue
        for bench in data.get("benchmarks", []):
            if bench.get("run_type") == "aggregate":
                continue
            name = bench.get("name", "?")
            mine = [a for a in anchors if a[0] == program and a[1].match(name)]
            if bench.get("error_occurred"):
                error = "error: " + bench.get("error_message", "")
                for a in mine:
                    used.add(id(a))
                    lines.append((program, name, error, f"{a[2]} {a[3]} {a[4]:g}", "NOT MET"))
                    missed.append(f"{program} {name}: {a[2]} {a[3]} {a[4]:g}: {error}")
                if not mine:
                    lines.append((program, name, error, "-", ""))
                continue
            if not mine:
                value, unit = figure_of(bench, "real_time")
                lines.append((program, name, f"{value:.4g} {unit}", "-", ""))
                continue
            for a in mine:
                used.add(id(a))
                value, unit = figure_of(bench, a[2])
                if value is None:
                    lines.append((program, name, f"{a[2]}: missing", f"{a[3]}{a[4]:g}", "NOT MET"))
                    missed.append(f"{program} {name}: {a[2]} {a[3]} {a[4]:g}: no such figure")
                    continue
                met = value >= a[4] if a[3] == ">=" else value <= a[4]
                if not met:
                    missed.append(f"{program} {name}: {a[2]} = {value:.4g} {unit}, wanted {a[3]} {a[4]:g}".replace(" ,", ","))
                anchor = f"{a[2]} {a[3]} {a[4]:g}" + (f" ({a[5]})" if a[5] else "")
                lines.append((program, name, f"{a[2]} = {value:.4g} {unit}".rstrip(), anchor,
                              "met" if met else "NOT MET"))
    ran = {os.path.splitext(os.path.basename(p))[0] for p in sys.argv[2:]}
    for a in anchors:
        if id(a) not in used and a[0] in ran:
            pattern = a[1].pattern[:-len("(/.*)?$")]
            lines.append((a[0], pattern, "(no such benchmark)", f"{a[2]} {a[3]} {a[4]:g}", "NOT MET"))
            missed.append(f"{a[0]} {pattern}: {a[2]} {a[3]} {a[4]:g}: no such benchmark ran")
    header = ("program", "benchmark", "figure", "anchor", "")
    widths = [max(len(str(r[i])) for r in [header] + lines) for i in range(4)]
    for r in [header] + lines:
        print("  ".join(str(r[i]).ljust(widths[i]) for i in range(4)) + "  " + r[4])
    if not missed:
        print("\nevery anchor met")
        return 0
    print(f"\n{len(missed)} anchor(s) not met:")
    for m in missed:
        print("  " + m)
    return 1


if __name__ == "__main__":
    sys.exit(main())
