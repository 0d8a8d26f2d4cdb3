#!/usr/bin/env python3
"""Times the whole report of one container with many subcontainers, listed in name order and
in a shuffled order, and prints both times and their ratio (sorted / shuffled).

The reports of both runs must be byte for byte the same; the script says so when they differ.

Usage: name_order.py [--tool PATH] [--containers N] [--runs N] [--workdir DIR] [--ldif]

With --ldif the container is an LDIF export (dc=bench,dc=example holding ou=Unit000000...)
instead of a snapshot.
"""
import argparse
import os
import random
import subprocess
import tempfile
import time


def write_snapshot(path, names):
    with open(path, "w", encoding="utf-8") as out:
        out.write("tree: BENCH\nobjects:\n  - name: O=Bench\n    class: [Organization, Top]\n"
                  "    children:\n")
        for name in names:
            out.write(f"      - {{name: {name}, class: [Organizational Unit, Top]}}\n")


def write_ldif(path, names):
    with open(path, "w", encoding="utf-8") as out:
        out.write("dn: dc=bench,dc=example\nobjectClass: dcObject\nobjectClass: organization\n"
                  "dc: bench\no: Bench\n")
        for name in names:
            value = name.split("=", 1)[1]
            out.write(f"\ndn: ou={value},dc=bench,dc=example\nobjectClass: organizationalUnit\n"
                      f"ou: {value}\n")


def run_report(tool, snapshot, report):
    """Runs the tool once, writing the report to a file; returns the wall time in seconds."""
    env = dict(os.environ, DS_DIRECTORY=snapshot)
    start = time.perf_counter()
    subprocess.run([tool], input=f"5{report}\nC".encode(), env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default="build/treescan")
    parser.add_argument("--containers", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=1, help="runs per order, the best kept")
    parser.add_argument("--workdir", default=None)
    parser.add_argument("--ldif", action="store_true", help="an LDIF export instead of a snapshot")
    args = parser.parse_args()

    names = [f"OU=Unit{number:06d}" for number in range(args.containers)]
    shuffled = list(names)
    random.Random(1).shuffle(shuffled)
    with tempfile.TemporaryDirectory(dir=args.workdir) as work:
        times = {}
        for order, listed in (("sorted", names), ("shuffled", shuffled)):
            if args.ldif:
                snapshot = os.path.join(work, f"{order}.ldif")
                write_ldif(snapshot, listed)
            else:
                snapshot = os.path.join(work, f"{order}.yaml")
                write_snapshot(snapshot, listed)
            report = os.path.join(work, f"{order}.txt")
            times[order] = min(run_report(args.tool, snapshot, report) for _ in range(args.runs))
            print(f"{order:>8}: {times[order]:8.3f} s")
        with open(os.path.join(work, "sorted.txt"), "rb") as a, \
                open(os.path.join(work, "shuffled.txt"), "rb") as b:
            same = a.read() == b.read()
    print(f"   ratio: {times['sorted'] / times['shuffled']:8.2f} (sorted / shuffled)")
    print("reports: " + ("identical" if same else "DIFFER"))


if __name__ == "__main__":
    main()
