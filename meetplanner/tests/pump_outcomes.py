#!/usr/bin/env python3
"""Compares what the pump's schedules left their users in two runs.

The walk of every small schedule (pump_enumeration_test.cpp) and the seeded
simulation (pump_simulation_test.cpp) write a line for each schedule (its
id: the choice sequence or the seed; its faults; its outcome, as
pump_outcome.h describes it) into pump_outcomes/<name>.txt beside the test
programs. This script compares two such files (or two folders of them, file
by file) schedule by schedule and prints each schedule whose outcome
differs, with both outcomes.

  pump_outcomes.py compare BEFORE AFTER [--explained FILE] [--show N]
      Fails (exit 1) when a schedule differs, or is walked by one side only,
      that FILE does not explain. BEFORE may be a folder holding only some
      of AFTER's files (the reference of the suite's bounds): those are
      compared, and each must be in AFTER.
  pump_outcomes.py record RUN REFERENCE
      Copies the run's files of the names REFERENCE holds into REFERENCE:
      the reference taken again by hand. PUMP_OUTCOMES_RECORD=1 makes
      `compare` do this instead.

FILE (data/pump_outcome_differences.txt) holds one explained difference a
line: "<file> <id> | why" for one schedule, or "<file> shape <fault>... |
why" for every schedule of that file whose faults include those named
("*" for any file); '#' starts a comment.
"""
import argparse
import os
import shutil
import sys


def read_outcomes(path):
    outcomes = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            key, shape, outcome = line.split("\t", 2)
            outcomes[key] = (shape, outcome)
    return outcomes


def read_explained(path):
    entries = []
    if not path or not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if " | " not in line:
                sys.exit(f"{path}:{number}: an entry reads '<file> <id> | why' or '<file> shape <fault>... | why'")
            what, why = line.split(" | ", 1)
            words = what.split()
            if len(words) < 2 or not why.strip():
                sys.exit(f"{path}:{number}: an entry names its file, its schedule or shape, and why")
            if words[1] == "shape":
                entries.append({"file": words[0], "faults": words[2:], "why": why, "used": 0})
            else:
                entries.append({"file": words[0], "id": words[1], "why": why, "used": 0})
    return entries


def explanation(entries, name, key, shape):
    faults = shape.split()
    for entry in entries:
        if entry["file"] not in ("*", name):
            continue
        if entry.get("id") == key or ("faults" in entry and all(f in faults for f in entry["faults"])):
            entry["used"] += 1
            return entry
    return None


def pairs(before, after):
    """The (name, before file, after file) to compare."""
    if os.path.isdir(before):
        for name in sorted(os.listdir(before)):
            if name.endswith(".txt"):
                yield name[:-4], os.path.join(before, name), os.path.join(after, name)
    else:
        yield os.path.basename(after)[:-4], before, after


def compare(args):
    if os.environ.get("PUMP_OUTCOMES_RECORD") == "1":
        return record(args.after, args.before)
    entries = read_explained(args.explained)
    unexplained = 0
    shown = 0
    for name, before_path, after_path in pairs(args.before, args.after):
        if not os.path.exists(after_path):
            print(f"{name}: no outcomes of this run ({after_path}): run the walk that writes them")
            unexplained += 1
            continue
        before = read_outcomes(before_path)
        after = read_outcomes(after_path)
        differ = []
        for key in sorted(set(before) | set(after), key=lambda k: [int(p) for p in k.split(",") if p.isdigit()]):
            b = before.get(key)
            a = after.get(key)
            if b is not None and a is not None and b[1] == a[1]:
                continue
            differ.append((key, b, a))
        explained = 0
        by_shape = {}
        for key, b, a in differ:
            shape = (a or b)[0]
            if explanation(entries, name, key, shape) is not None:
                explained += 1
                continue
            unexplained += 1
            by_shape[shape] = by_shape.get(shape, 0) + 1
            if shown < args.show:
                shown += 1
                print(f"{name} {key} ({shape}) differs:")
                print(f"  before: {b[1] if b else '(not walked)'}")
                print(f"  after:  {a[1] if a else '(not walked)'}")
        print(f"{name}: {len(after)} schedules walked ({len(before)} before), {len(differ)} differ: "
              f"{explained} explained, {len(differ) - explained} not")
        for shape, count in sorted(by_shape.items(), key=lambda item: -item[1])[:20]:
            print(f"  not explained, {count} of faults: {shape}")
    for entry in entries:
        if entry["used"] == 0 and os.path.isdir(args.before):
            print(f"explained but not met: {entry['file']} {entry.get('id') or 'shape ' + ' '.join(entry['faults'])}")
    if unexplained:
        print(f"{unexplained} schedules differ from the release before and are not explained in "
              f"{args.explained or '(no list)'}: each is the mend's aim (explain it there) or a fault")
        return 1
    return 0


def record(run, reference):
    names = [n for n in os.listdir(reference) if n.endswith(".txt")]
    if not names:
        sys.exit(f"{reference} holds no outcome files: copy the first ones there by hand")
    for name in names:
        shutil.copyfile(os.path.join(run, name), os.path.join(reference, name))
        print(f"recorded {os.path.join(reference, name)}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("compare")
    c.add_argument("before")
    c.add_argument("after")
    c.add_argument("--explained")
    c.add_argument("--show", type=int, default=10, help="how many differing schedules to print whole")
    r = commands.add_parser("record")
    r.add_argument("run")
    r.add_argument("reference")
    args = parser.parse_args()
    if args.command == "compare":
        return compare(args)
    return record(args.run, args.reference)


if __name__ == "__main__":
    sys.exit(main())
