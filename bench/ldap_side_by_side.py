#!/usr/bin/env python3
"""The live LDAP report of several builds of the tool side by side, with slapd's own CPU time.

Builds compare.py's tree as LDIF only, loads it into compare.py's private slapd, and times in
turn, round after round: paged ldapsearch, then the LDAP report of each tool given. For every row
it prints the best wall time, the peak memory, the ratio to ldapsearch and the CPU time slapd
spent on the row's run (its utime and stime from /proc, before and after the run).

    bench/ldap_side_by_side.py [--users N] [--units N] [--runs N] [--workdir DIR] TOOL...
"""

import argparse
import os
import shutil
import sys
import tempfile
from pathlib import Path
from types import SimpleNamespace

sys.path.insert(0, str(Path(__file__).resolve().parent))
import compare  # noqa: E402
import make_tree  # noqa: E402


def cpu_seconds(pid):
    """The user and system CPU time of a process so far, from /proc/PID/stat."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tools", nargs="+", type=Path, help="treescan programs to compare")
    parser.add_argument("--users", type=int, default=10000, help="users per container")
    parser.add_argument("--units", type=int, default=10, help="containers (default 10)")
    parser.add_argument("--runs", type=int, default=3, help="runs per row, best kept (default 3)")
    parser.add_argument("--workdir", type=Path, help="where the temporary directory is made")
    return parser.parse_args()


def benchmark(args, workdir):
    env = compare.clean_environment()
    ldif = workdir / "tree.ldif"
    make_tree.write_tree(ldif, True, args.units, args.users, "user")
    entries = make_tree.entry_count(args.units, args.users)
    slapd = compare.Slapd(workdir, make_tree.LDIF_BASE, ldif)
    try:
        slapd.start(env)
        served = slapd.count_entries(env)
        print(f"tree: {entries} entries, slapadd {slapd.load_seconds:.1f} s, "
              f"a paged subtree search returns {served}", flush=True)
        if served != entries:
            sys.exit(f"ldap_side_by_side.py: the server returns {served} entries, not {entries}")
        rows = [compare.Row("ldapsearch", [compare.program("ldapsearch"), "-x", "-s", "sub", "-b",
                                           slapd.suffix, "-H", slapd.uri, "-E", compare.PAGE,
                                           "(objectClass=*)"], env, compare.exit_code_check)]
        rows += [compare.ReportRow(SimpleNamespace(row=str(tool), copy_row=f"{tool} copy"), tool,
                                   slapd.uri + "/", workdir, env) for tool in args.tools]
        server_cpu = {row.name: [] for row in rows}
        for round_number in range(args.runs):
            for row in rows:
                before = cpu_seconds(slapd.process.pid)
                row.measure(workdir)
                server_cpu[row.name].append(cpu_seconds(slapd.process.pid) - before)
            load = os.getloadavg()
            print(f"round {round_number + 1} of {args.runs} done, load {load[0]:.2f}",
                  file=sys.stderr)
    finally:
        slapd.stop()
    floor = rows[0].best_seconds() if rows[0].runs else None
    print(f"best of {args.runs}; slapd CPU: the least of the runs")
    for row in rows:
        if not row.runs:
            print(f"{row.name}: unavailable ({row.unavailable})")
            continue
        ratio = f"{row.best_seconds() / floor:.2f} x ldapsearch" if floor else ""
        print(f"{row.name}\n    {row.best_seconds():.3f} s, {compare.megabytes(row.peak_bytes())} MB,"
              f" {ratio}, slapd CPU {min(server_cpu[row.name]):.2f} s")


def main():
    args = parse_arguments()
    load = os.getloadavg()
    print(f"load before: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} on {os.cpu_count()} CPUs")
    workdir = Path(tempfile.mkdtemp(prefix="treescan-ldap-bench-", dir=args.workdir))
    try:
        benchmark(args, workdir)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    load = os.getloadavg()
    print(f"load after: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")


if __name__ == "__main__":
    main()
