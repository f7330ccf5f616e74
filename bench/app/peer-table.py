#!/usr/bin/env python3
"""Turns run-peer-bench's raw lines ("CASE PROGRAM key=value ...") into a Markdown table:
medians per program, and each program's ratio to Kest-R's figure."""
import statistics
import sys

log, *sizes = sys.argv[1:]
size = {k: int(v) for k, v in (s.split("=") for s in sizes)}
runs = {}  # (case, program) -> list of dicts
for line in open(log):
    words = line.split()
    if len(words) < 2:
        continue
    fields = dict(w.split("=", 1) for w in words[2:] if "=" in w)
    runs.setdefault((words[0], words[1]), []).append(fields)
programs = [p for p in ("kest", "scite", "kwrite") if any(k[1] == p for k in runs)]
names = {"kest": "Kest-R", "scite": "SciTE", "kwrite": "KWrite"}


def median(case, prog, key, scale=1.0, minus=None):
    values = []
    for r in runs.get((case, prog), []):
        v = r.get(key)
        if v is None or v == "timeout":
            if v == "timeout":
                return "timeout"
            continue
        v = float(v)
        if minus:
            v -= float(r.get(minus, 0))
        values.append(v * scale)
    return statistics.median(values) if values else None


rows = [
    ("open 50 MB to a coloured page that takes a key (ms)", "big50", "usable_ms", 1, None),
    ("  of which after the window is mapped (ms)", "big50", "usable_ms", 1, "mapped_ms"),
    ("Ctrl+End in 50 MB (ms)", "big50", "end_ms", 1, None),
    ("100 keys at the end of 50 MB (ms)", "big50", "type100_ms", 1, None),
    ("100 keys at the end of 5 MB (ms)", "big5", "type100_ms", 1, None),
    ("100 keys at the end of 1 MB (ms)", "big1", "type100_ms", 1, None),
    ("one key at the end of 50 MB (ms)", "big50", "key1_ms", 1, None),
    ("one Up arrow at the end of 50 MB (ms)", "big50", "up1_ms", 1, None),
    ("save the edited 50 MB file (ms)", "big50", "save_ms", 1, None),
    ("peak memory after the edits / file size", "big50", "peak_kb", 1024.0 / max(size.get("big50", 1), 1), None),
    ("one-line 50 MB: open to a key (ms)", "oneline50", "usable_ms", 1, None),
    ("one-line 50 MB: End (ms)", "oneline50", "end_ms", 1, None),
    ("one-line 50 MB: one key (ms)", "oneline50", "key1_ms", 1, None),
    ("one-line 50 MB: one Left arrow (ms)", "oneline50", "left1_ms", 1, None),
    ("1 GB: open to a key (ms)", "big1g", "usable_ms", 1, None),
    ("1 GB: Ctrl+End (ms)", "big1g", "end_ms", 1, None),
    ("1 GB: peak memory / file size", "big1g", "peak_kb", 1024.0 / max(size.get("big1g", 1), 1), None),
]


def fmt(v):
    if v is None:
        return "—"
    if isinstance(v, str):
        return v
    return f"{v:.2f}" if abs(v) < 10 else f"{v:.0f}"


header = "| operation | " + " | ".join(names[p] for p in programs)
header += "".join(f" | Kest-R ÷ {names[p]}" for p in programs if p != "kest") + " |"
print(header)
print("|" + "---|" * (1 + len(programs) + len(programs) - 1))


def emit(label, values):
    line = f"| {label} | " + " | ".join(fmt(values[p]) for p in programs)
    for p in programs:
        if p == "kest":
            continue
        k, o = values.get("kest"), values[p]
        ratio = f"{k / o:.2f} ×" if isinstance(k, float) and isinstance(o, float) and o > 0 else "—"
        line += f" | {ratio}"
    print(line + " |")


for label, case, key, scale, minus in rows:
    values = {p: median(case, p, key, scale, minus) for p in programs}
    if all(v is None for v in values.values()):
        continue
    emit(label, values)

per_doc = {}
for p in programs:
    one, many = median("small1", p, "rss_kb"), median("small21", p, "rss_kb")
    per_doc[p] = (many - one) / 20 / 1024 if isinstance(one, float) and isinstance(many, float) else None
emit("memory per extra small document (MB)", per_doc)
