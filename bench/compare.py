#!/usr/bin/env python3
"""Times the whole report of a large generated tree side by side with OpenLDAP's own dumps.

In one run: writes the tree (bench/make_tree.py) as a snapshot and as LDIF, loads the LDIF into
a private slapd (back-mdb in a temporary directory, 127.0.0.1 on a free port, stopped by its pid
at the end), then times each row best of N, rows taken in turn in every round:

  slapcat            slapcat -b BASE of the database, to /dev/null
  ldapsearch         ldapsearch -x -s sub with paged results (500 a page), to /dev/null
  treescan snapshot  the report to a file from the snapshot (DS_DIRECTORY=tree.yaml)
  treescan LDAP      the report to a file from the server (DS_DIRECTORY=ldap://127.0.0.1:PORT/)
  treescan LDIF      the report to a file from the LDIF file (DS_DIRECTORY=tree.ldif)
  report copy        a copy of the snapshot's report (written once before the rounds) to a file
  YAML parse         libyaml's bare event parse of the snapshot on one thread
                     (bench/floors/yaml_parse.cpp)

The report copy is a floor: the bytes of the report, which no report of the tree can avoid.
After the table the run prints it for each treescan row as a ratio, beside the row's aim. The
YAML parse shows what libyaml alone takes for the snapshot on one thread; the tool parses a
large snapshot on several threads at once, so it is no floor of the snapshot row.

A treescan row whose directory the build cannot read is shown as unavailable. Peak memory is
the maximum resident set of the command, the highest of the N.
See bench/README.md.
"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import NamedTuple

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_tree  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
SCHEMA_DIR = Path("/etc/ldap/schema")
SCHEMAS = ("core", "cosine", "inetorgperson", "nis")
MODULE_DIR = Path("/usr/lib/ldap")
SBIN = Path("/usr/sbin")
PAGE = "pr=500/noprompt"
START_TIMEOUT = 30.0
STOP_TIMEOUT = 10.0
REPORT_END = b"Total objects"

# The aims of the tool's rows: row -> (the row it is compared with, at most this ratio).
AIMS = {
    "treescan snapshot": ("slapcat", 5.0),
    "treescan LDAP": ("ldapsearch", 3.0),
    "treescan LDIF": ("slapcat", 2.0),
}

# The floor rows below each treescan row: their times add up to what the row cannot go under.
FLOORS = {
    "treescan snapshot": ("report copy",),
    "treescan LDIF": ("report copy",),
}


def program(name):
    """A program from PATH, else from /usr/sbin where Debian puts the slapd tools."""
    found = shutil.which(name) or (str(SBIN / name) if (SBIN / name).exists() else None)
    if found is None:
        sys.exit(f"compare.py: {name} not found (Debian packages slapd and ldap-utils)")
    return found


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def clean_environment():
    """The caller's environment without directory settings, and with ldap.conf and ldaprc
    ignored, so that every client talks to the private server the same plain way."""
    env = {key: value for key, value in os.environ.items() if not key.startswith(("DS_", "LDAP"))}
    env["LDAPNOINIT"] = "1"
    return env


class Run(NamedTuple):
    """One finished command: wall time, peak resident memory, exit code and standard error."""

    seconds: float
    peak_bytes: int
    code: int
    stderr: str


# Peak memory: a child's maximum resident set counts the memory of the process it was forked
# from, so the command is started by a small meter, GNU time when it is there, else a bare
# Python that forks it and writes wait4's figure. Both end their output with the kilobytes;
# the Python meter, slower to start, puts the command's own seconds before them.
GNU_TIME = Path("/usr/bin/time")
PYTHON_METER = """import os, sys, time
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    try:
        os.execvp(sys.argv[2], sys.argv[2:])
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
seconds = time.perf_counter() - start
with open(sys.argv[1], "w") as out:
    out.write(f"{seconds} {usage.ru_maxrss}\\n")
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
"""


def meter(result_path):
    if GNU_TIME.exists():
        return [str(GNU_TIME), "-f", "%M", "-o", str(result_path)]
    return [sys.executable, "-I", "-S", "-c", PYTHON_METER, str(result_path)]


def meter_name():
    return "GNU time" if GNU_TIME.exists() else "a Python fork with wait4"


def run_child(argv, env, stdin_bytes, workdir):
    """Runs argv under the meter with standard output to /dev/null and returns its Run."""
    stderr_path = workdir / "stderr.txt"
    result_path = workdir / "peak.txt"
    with open(stderr_path, "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen(meter(result_path) + argv, env=env, stdout=subprocess.DEVNULL,
                                 stderr=err,
                                 stdin=subprocess.PIPE if stdin_bytes else subprocess.DEVNULL)
        try:
            if stdin_bytes:
                child.stdin.write(stdin_bytes)
                child.stdin.close()
            code = child.wait()
        except BaseException:
            child.kill()
            child.wait()
            raise
        seconds = time.perf_counter() - start
    stderr = stderr_path.read_text(errors="replace").strip()
    lines = result_path.read_text().splitlines() if result_path.exists() else []
    figures = lines[-1].split() if lines else []
    peak_bytes = int(figures[-1]) * 1024 if figures and figures[-1].isdigit() else 0
    if len(figures) == 2:
        seconds = float(figures[0])
    return Run(seconds, peak_bytes, code, stderr)


class Row:
    """A timed command; check(run) gives the reason a finished run does not count, or None."""

    def __init__(self, name, argv, env, check, stdin_bytes=None, input_size=None):
        self.name = name
        self.argv = argv
        self.env = env
        self.check = check
        self.stdin_bytes = stdin_bytes
        self.input_size = input_size  # the file the row reads, for memory above its size
        self.runs = []
        self.unavailable = None

    def measure(self, workdir):
        run = run_child(self.argv, self.env, self.stdin_bytes, workdir)
        problem = self.check(run)
        if problem:
            self.unavailable = problem
        else:
            self.runs.append(run)

    def best_seconds(self):
        return min(run.seconds for run in self.runs)

    def peak_bytes(self):
        return max(run.peak_bytes for run in self.runs)


def first_line(text):
    return text.splitlines()[0] if text else ""


def treescan_row(name, tool, directory, report, env):
    """The report to a file: option 5 with the file's name, then C; the input's end quits."""
    row_env = dict(env, DS_DIRECTORY=str(directory))
    keys = b"5" + str(report).encode() + b"\nC"

    def check(run):
        end = tail(report) if report.exists() else b""
        complete = end.find(REPORT_END) >= 0
        if report.exists():
            report.unlink()
        # 3: the report ends naming what it lacks, which may only be the audit status: neither
        # an export nor the anonymous bind to the benchmark's slapd (no cn=config) gives it.
        lacking = []
        if run.code == 3:
            block = end.find(b"Incomplete report")
            lacking = end[block:].splitlines()[1:] if block >= 0 else [b"no block"]
        if run.code not in (0, 3) or any(b"audit status not read" not in line for line in lacking):
            return f"exit {run.code}: {first_line(run.stderr) or 'no message'}"
        if not complete:
            return f"exit {run.code} but the report file is missing or cut short"
        return None

    size = directory.stat().st_size if isinstance(directory, Path) else None
    return Row(name, [str(tool)], row_env, check, keys, size)


def tail(path, size=4096):
    with open(path, "rb") as f:
        f.seek(max(0, path.stat().st_size - size))
        return f.read()


def exit_code_check(run):
    return None if run.code == 0 else f"exit {run.code}: {first_line(run.stderr)}"


class Slapd:
    """A private slapd over back-mdb in workdir/slapd, the generated LDIF loaded by slapadd.
    It has no rootdn password: anonymous reads are all the benchmark needs."""

    def __init__(self, workdir, suffix, ldif):
        self.dir = workdir / "slapd"
        self.db = self.dir / "db"
        self.db.mkdir(parents=True)
        self.conf = self.dir / "slapd.conf"
        self.suffix = suffix
        self.port = free_port()
        self.uri = f"ldap://127.0.0.1:{self.port}"
        self.process = None
        self.write_config()
        started = time.perf_counter()
        load = subprocess.run([program("slapadd"), "-q", "-f", str(self.conf), "-b", suffix,
                               "-l", str(ldif)], capture_output=True, text=True)
        if load.returncode != 0:
            sys.exit(f"compare.py: slapadd failed:\n{load.stderr}")
        self.load_seconds = time.perf_counter() - started

    def write_config(self):
        lines = [f"include {SCHEMA_DIR / schema}.schema" for schema in SCHEMAS]
        lines += [
            f"pidfile {self.dir / 'slapd.pid'}",
            f"argsfile {self.dir / 'slapd.args'}",
            f"modulepath {MODULE_DIR}",
            "moduleload back_mdb",
            # slapd's default limit of 500 entries stays for plain searches; paged searches
            # may return the whole tree.
            "sizelimit size.prtotal=unlimited",
            "",
            "database mdb",
            "maxsize 4294967296",
            f'suffix "{self.suffix}"',
            f"directory {self.db}",
        ]
        self.conf.write_text("\n".join(lines) + "\n")
        self.conf.chmod(0o600)

    def start(self, env):
        # With a debug level slapd stays in the foreground, so the child is the server itself.
        with open(self.dir / "slapd.log", "wb") as log:
            self.process = subprocess.Popen(
                [program("slapd"), "-d", "0", "-f", str(self.conf), "-h", self.uri + "/"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env)
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                sys.exit(f"compare.py: slapd exited at start:\n{self.log_text()}")
            probe = subprocess.run([program("ldapsearch"), "-x", "-H", self.uri, "-o",
                                    "nettimeout=1", "-s", "base", "-b", "", "1.1"],
                                   env=env, capture_output=True)
            if probe.returncode == 0:
                return
            time.sleep(0.05)
        sys.exit(f"compare.py: slapd does not answer on {self.uri}:\n{self.log_text()}")

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.process.terminate()
        try:
            self.process.wait(STOP_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def log_text(self):
        return (self.dir / "slapd.log").read_text(errors="replace")

    def count_entries(self, env):
        """The entries a paged subtree search returns, to show that no limit cuts it short."""
        names = subprocess.run([program("ldapsearch"), "-x", "-LLL", "-H", self.uri, "-s", "sub",
                                "-b", self.suffix, "-E", PAGE, "(objectClass=*)", "1.1"],
                               env=env, capture_output=True)
        if names.returncode != 0:
            sys.exit(f"compare.py: ldapsearch failed: {names.stderr.decode(errors='replace')}")
        return sum(1 for line in names.stdout.splitlines() if line.startswith(b"dn:"))


def megabytes(size):
    """Megabytes of 10^6 bytes."""
    return f"{size / 1e6:.1f}"


def print_table(rows, entries):
    print(f"{'row':<20}{'best s':>10}{'peak MB':>10}   ratio")
    for row in rows:
        if not row.runs:
            print(f"{row.name:<20}{'unavailable':>20}   ({row.unavailable})")
            continue
        line = f"{row.name:<20}{row.best_seconds():>10.3f}{megabytes(row.peak_bytes()):>10}"
        if row.name in AIMS:
            reference_name, aim = AIMS[row.name]
            reference = next(r for r in rows if r.name == reference_name)
            if reference.runs:
                ratio = row.best_seconds() / reference.best_seconds()
                line += f"   {ratio:.1f} x {reference_name} (aim <= {aim:g})"
        if row.input_size is not None:
            above = (row.peak_bytes() - row.input_size) / entries
            line += f"; {above:.0f} bytes/object above the file's size"
        print(line)
        if row.unavailable:
            print(f"{'':<20}one run failed: {row.unavailable}")
    print_floors(rows)


def print_floors(rows):
    by_name = {row.name: row for row in rows}
    for name, floor_names in FLOORS.items():
        floors = [by_name.get(floor) for floor in floor_names]
        reference_name, aim = AIMS[name]
        reference = by_name[reference_name]
        if not reference.runs or not all(floor and floor.runs for floor in floors):
            continue
        seconds = sum(floor.best_seconds() for floor in floors)
        print(f"floor of {name} ({' + '.join(floor_names)}): {seconds:.3f} s, "
              f"{seconds / reference.best_seconds():.1f} x {reference_name} (aim <= {aim:g})")


def parse_arguments():
    parser = argparse.ArgumentParser(
        description="Whole-report timings of treescan beside slapcat and ldapsearch.")
    parser.add_argument("--tool", type=Path, default=REPO / "build" / "treescan",
                        help="the treescan binary (default: build/treescan; a Release build "
                             "is the one to measure)")
    parser.add_argument("--users", type=int, default=10000,
                        help="users per container (default 10000; e.g. 1000 for a quick run)")
    parser.add_argument("--units", type=int, default=10,
                        help="containers of users (default 10)")
    parser.add_argument("--shape", choices=make_tree.SHAPES, default="user",
                        help="the users' classes, see make_tree.py (default user)")
    parser.add_argument("--yaml-parse", type=Path,
                        help="the libyaml parse program of the YAML parse row (default: "
                             "yaml_parse_floor beside the tool; build that target to have it)")
    parser.add_argument("--runs", type=int, default=3, help="runs per row, best kept (default 3)")
    parser.add_argument("--workdir", type=Path,
                        help="where the run's temporary directory (tree, database, reports) is "
                             "made (default: the system's temporary directory)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the temporary directory (the tree, database and slapd log)")
    args = parser.parse_args()
    if args.users < 1 or args.units < 1 or args.runs < 1:
        parser.error("--users, --units and --runs must be at least 1")
    if not os.access(args.tool, os.X_OK):
        parser.error(f"{args.tool} is not an executable (build it: scripts/build.sh "
                     "build-release -DCMAKE_BUILD_TYPE=Release; then --tool build-release/treescan)")
    if args.yaml_parse is None:
        args.yaml_parse = args.tool.parent / "yaml_parse_floor"
    return args


def floor_rows(args, snapshot, workdir, env):
    """The report copy and YAML parse rows. The report to copy is written once, here."""
    report = workdir / "floor-report.txt"
    copy = workdir / "floor-copy.txt"
    keys = b"5" + str(report).encode() + b"\nC"
    written = run_child([str(args.tool)], dict(env, DS_DIRECTORY=str(snapshot)), keys, workdir)

    def copy_check(run):
        if copy.exists():
            copy.unlink()
        return exit_code_check(run)

    copy_row = Row("report copy", ["sh", "-c", 'cat "$1" > "$2"', "sh", str(report), str(copy)],
                   env, copy_check)
    if written.code != 0 or not report.exists():
        copy_row.unavailable = f"no report to copy: {first_line(written.stderr) or 'no file'}"
    parse_row = Row("YAML parse", [str(args.yaml_parse), str(snapshot)], env, exit_code_check)
    if not os.access(args.yaml_parse, os.X_OK):
        parse_row.unavailable = f"{args.yaml_parse} not built (target yaml_parse_floor)"
    return [copy_row, parse_row]


def benchmark(args, workdir):
    env = clean_environment()
    floor = run_child([shutil.which("true") or "/bin/true"], env, None, workdir)
    print(f"peak memory by {meter_name()}; a command doing nothing shows "
          f"{megabytes(floor.peak_bytes)} MB")
    entries = make_tree.entry_count(args.units, args.users)
    snapshot = workdir / "tree.yaml"
    ldif = workdir / "tree.ldif"
    make_tree.write_tree(snapshot, False, args.units, args.users, args.shape)
    make_tree.write_tree(ldif, True, args.units, args.users, args.shape)
    print(f"tree: {entries} entries, users of shape {args.shape}; "
          f"snapshot {megabytes(snapshot.stat().st_size)} MB, "
          f"LDIF {megabytes(ldif.stat().st_size)} MB", flush=True)

    slapd = Slapd(workdir, make_tree.LDIF_BASE, ldif)
    try:
        slapd.start(env)
        served = slapd.count_entries(env)
        print(f"slapd: {slapd.uri}, slapadd took {slapd.load_seconds:.2f} s, "
              f"a paged subtree search returns {served} entries", flush=True)
        if served != entries:
            sys.exit(f"compare.py: the server returns {served} entries, not {entries}")
        rows = [
            Row("slapcat", [program("slapcat"), "-f", str(slapd.conf), "-b", slapd.suffix],
                env, exit_code_check),
            Row("ldapsearch", [program("ldapsearch"), "-x", "-s", "sub", "-b", slapd.suffix,
                               "-H", slapd.uri, "-E", PAGE, "(objectClass=*)"],
                env, exit_code_check),
            treescan_row("treescan snapshot", args.tool, snapshot, workdir / "report.txt", env),
            treescan_row("treescan LDAP", args.tool, slapd.uri + "/", workdir / "report.txt",
                         env),
            treescan_row("treescan LDIF", args.tool, ldif, workdir / "report.txt", env),
        ] + floor_rows(args, snapshot, workdir, env)
        for round_number in range(args.runs):
            for row in rows:
                if row.unavailable is None or row.runs:
                    row.measure(workdir)
            print(f"round {round_number + 1} of {args.runs} done", file=sys.stderr)
    finally:
        slapd.stop()
    print(f"best of {args.runs}, tool {args.tool}")
    print_table(rows, entries)


def main():
    args = parse_arguments()
    # A termination request still stops slapd and removes the temporary directory.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("compare.py: terminated"))
    load = os.getloadavg()
    print(f"load before: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} (1, 5, 15 min) "
          f"on {os.cpu_count()} CPUs")
    if args.workdir:
        args.workdir.mkdir(parents=True, exist_ok=True)
        workdir = Path(tempfile.mkdtemp(prefix="treescan-bench-", dir=args.workdir))
    else:
        workdir = Path(tempfile.mkdtemp(prefix="treescan-bench-"))
    try:
        benchmark(args, workdir)
    finally:
        if args.keep:
            print(f"kept {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    load = os.getloadavg()
    print(f"load after: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")


if __name__ == "__main__":
    main()
