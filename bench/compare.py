#!/usr/bin/env python3
"""Times the whole report of large generated trees side by side with OpenLDAP's own dumps and
with the floors of the reports' own work, and prints each report beside its aims.

For each size of tree (--sizes, e.g. 100k,1M users): writes the tree (bench/make_tree.py) as a
snapshot and as LDIF, loads the LDIF into a private slapd (back-mdb in a temporary directory,
127.0.0.1 on a free port, stopped by its pid at the end), then times each row N times, rows
taken in turn in every round, the median kept:

  slapcat             slapcat -b BASE of the database, to /dev/null
  ldapsearch          ldapsearch -x -s sub with paged results (500 a page), to /dev/null
  treescan snapshot   the report to a file from the snapshot (DS_DIRECTORY=tree.yaml)
  treescan LDAP       the report to a file from the server (DS_DIRECTORY=ldap://127.0.0.1:PORT/)
  treescan LDIF       the report to a file from the LDIF file (DS_DIRECTORY=tree.ldif)
  <source> report copy  after each run of a treescan row, its report copied to a file
  YAML parse          libyaml's event parse of the snapshot on one thread (floors/yaml_parse.cpp)
  LDIF parse          libldap's LDIF routines over the LDIF file (floors/ldif_parse.cpp)
  LDAP read           every entry read from the server in pages by libldap (floors/ldap_read.cpp)
  SDK call            the time of one SDK call: AttributeDefinitionRate of treescan_bench

A report's floor is its own work: its report copy, the parse of its input (the three rows
above) and its SDK calls times the time of one. The calls are counted before the sizes, by
callgrind on two small trees of the same shape (every source's report of each), and scaled to
each tree by its users. Then each source is printed with its median time, its peak memory, its
ratio to its peer (slapcat, paged ldapsearch) and to its floor, each beside its aim; with
several sizes also the LDAP source's peak on the largest tree over its peak on the smallest.

A row whose program is missing or whose directory the build cannot read is shown as
unavailable. Peak memory is the maximum resident set of the command, the highest of the N.
See bench/README.md.
"""
import argparse
import json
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
import aims  # noqa: E402
import make_tree  # noqa: E402
import sdk_calls  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
SDK_HEADER = REPO / "src" / "platform" / "client_sdk.h"
SCHEMA_DIR = Path("/etc/ldap/schema")
SCHEMAS = ("core", "cosine", "inetorgperson", "nis")
MODULE_DIR = Path("/usr/lib/ldap")
SBIN = Path("/usr/sbin")
PAGE_SIZE = 500
PAGE = f"pr={PAGE_SIZE}/noprompt"
START_TIMEOUT = 30.0
STOP_TIMEOUT = 10.0
REPORT_END = b"Total objects"
# Users per container of the two small trees whose reports' SDK calls callgrind counts.
CALIBRATION_USERS = (20, 40)
# The benchmark whose counter "ns per call" is the time of one SDK call.
CALL_BENCHMARK = "AttributeDefinitionRate"
# Free space asked for beyond the estimate of a tree's files, database and reports.
SPACE_MARGIN = 1.1
MDB_LEAST_SIZE = 4 << 30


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
        return problem is None

    def median_seconds(self):
        return aims.median([run.seconds for run in self.runs]) if self.runs else None

    def best_seconds(self):
        return min(run.seconds for run in self.runs)

    def peak_bytes(self):
        return max(run.peak_bytes for run in self.runs) if self.runs else None


def first_line(text):
    return text.splitlines()[0] if text else ""


def report_keys(report):
    """The tool's keys for the whole report to a file: option 5 with the file's name, then C;
    the input's end quits."""
    return b"5" + str(report).encode() + b"\nC"


def report_complete(report):
    return report.exists() and tail(report).find(REPORT_END) >= 0


def lacks_more_than_audit(code, report):
    """Whether a report that ended with this exit code lacks more than the audit status. 3: the
    report ends naming what it lacks, which may only be the audit status: neither an export nor
    the anonymous bind to the benchmark's slapd (no cn=config) gives it."""
    if code not in (0, 3):
        return True
    if code == 0:
        return False
    end = tail(report) if report.exists() else b""
    block = end.find(b"Incomplete report")
    lacking = end[block:].splitlines()[1:] if block >= 0 else [b"no block"]
    return any(b"audit status not read" not in line for line in lacking)


def tail(path, size=4096):
    with open(path, "rb") as f:
        f.seek(max(0, path.stat().st_size - size))
        return f.read()


def exit_code_check(run):
    return None if run.code == 0 else f"exit {run.code}: {first_line(run.stderr)}"


def remove(*paths):
    for path in paths:
        if path.exists():
            path.unlink()


class ReportRow(Row):
    """A treescan row: the report to a file. After each run that counts its copy row copies the
    report (the bytes the report writes, a part of its floor); then both files are removed.
    The report is flushed to the disk first (not timed), so that the copy starts, as the
    report did, with no large write of the row before it still being written back."""

    def __init__(self, source, tool, directory, workdir, env):
        self.report = workdir / "report.txt"
        self.copy = Row(source.copy_row, ["sh", "-c", 'cat "$1" > "$2"', "sh", str(self.report),
                                          str(workdir / "report-copy.txt")], env, exit_code_check)
        size = directory.stat().st_size if isinstance(directory, Path) else None
        super().__init__(source.row, [str(tool)], dict(env, DS_DIRECTORY=str(directory)),
                         self.check_report, report_keys(self.report), size)

    def check_report(self, run):
        if lacks_more_than_audit(run.code, self.report):
            return f"exit {run.code}: {first_line(run.stderr) or 'no message'}"
        if not report_complete(self.report):
            return f"exit {run.code} but the report file is missing or cut short"
        return None

    def measure(self, workdir):
        try:
            if super().measure(workdir):
                os.sync()
                self.copy.measure(workdir)
        finally:
            remove(self.report, workdir / "report-copy.txt")


class Slapd:
    """A private slapd over back-mdb in workdir/slapd, the generated LDIF loaded by slapadd.
    It has no rootdn password: anonymous reads are all the benchmark needs."""

    def __init__(self, workdir, suffix, ldif, map_bytes=MDB_LEAST_SIZE):
        self.dir = workdir / "slapd"
        self.db = self.dir / "db"
        self.db.mkdir(parents=True)
        self.conf = self.dir / "slapd.conf"
        self.suffix = suffix
        self.port = free_port()
        self.uri = f"ldap://127.0.0.1:{self.port}"
        self.process = None
        self.write_config(map_bytes)
        started = time.perf_counter()
        load = subprocess.run([program("slapadd"), "-q", "-f", str(self.conf), "-b", suffix,
                               "-l", str(ldif)], capture_output=True, text=True)
        if load.returncode != 0:
            sys.exit(f"compare.py: slapadd failed:\n{load.stderr}")
        self.load_seconds = time.perf_counter() - started

    def write_config(self, map_bytes):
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
            f"maxsize {map_bytes}",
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

    def database_bytes(self):
        """The bytes the database's files take on the disk."""
        return sum(path.stat().st_blocks * 512 for path in self.db.iterdir())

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


class Calibration:
    """What the two small trees of the run's shape give, each as fixed + per user: every
    source's SDK calls (None without valgrind, or where its report failed) and report bytes, and
    the bytes of the tree's files and database, to check the free space for a larger tree."""

    def __init__(self):
        self.calls = {}  # source name -> LinearCount or None
        self.calls_unavailable = {}  # source name -> why the calls are not counted
        self.report_bytes = {}  # source name -> LinearCount
        self.file_bytes = None  # snapshot, LDIF and database together: LinearCount

    def space_needed(self, users):
        """Free bytes a tree of this many users needs: its files and database, and the largest
        report beside its copy."""
        reports = [count.at(users) for count in self.report_bytes.values()]
        return SPACE_MARGIN * (self.file_bytes.at(users) + 2 * max(reports, default=0))


def run_report_counted(valgrind, tool, directory, workdir, env, functions):
    """The report of directory under callgrind (or plainly without valgrind): ((its SDK calls,
    None without valgrind; its report's bytes), None), or (None, why the report failed)."""
    report = workdir / "calibration-report.txt"
    counts = workdir / "callgrind.out"
    argv = [str(tool)]
    if valgrind:
        argv = [valgrind, "--tool=callgrind", f"--callgrind-out-file={counts}"] + argv
    try:
        done = subprocess.run(argv, input=report_keys(report), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=dict(env, DS_DIRECTORY=str(directory)))
        if lacks_more_than_audit(done.returncode, report) or not report_complete(report):
            lines = [line for line in done.stderr.decode(errors="replace").splitlines()
                     if not line.startswith("==")]  # valgrind's own lines
            return None, f"exit {done.returncode}: {first_line(chr(10).join(lines)) or 'no report'}"
        calls = None
        if valgrind:
            calls = sdk_calls.count_calls(counts.read_text(errors="replace"), functions)
        return (calls, report.stat().st_size), None
    finally:
        remove(report, counts)


def calibrate(args, workdir, env):
    """Counts every source's SDK calls and report bytes on two small trees of the run's shape
    (CALIBRATION_USERS users per container) and fits them to the users."""
    valgrind = shutil.which("valgrind")
    functions = sdk_calls.sdk_functions(SDK_HEADER)
    points = {source.name: [] for source in aims.SOURCES}
    files = []
    users = [per_unit * args.units for per_unit in CALIBRATION_USERS]
    for per_unit in CALIBRATION_USERS:
        tree_dir = workdir / f"calibration-{per_unit}"
        tree_dir.mkdir()
        snapshot = tree_dir / "tree.yaml"
        ldif = tree_dir / "tree.ldif"
        make_tree.write_tree(snapshot, False, args.units, per_unit, args.shape)
        make_tree.write_tree(ldif, True, args.units, per_unit, args.shape)
        slapd = Slapd(tree_dir, make_tree.LDIF_BASE, ldif)
        try:
            slapd.start(env)
            directories = {"snapshot": snapshot, "LDAP": slapd.uri + "/", "LDIF": ldif}
            for source in aims.SOURCES:
                points[source.name].append(run_report_counted(
                    valgrind, args.tool, directories[source.name], tree_dir, env, functions))
        finally:
            slapd.stop()
        files.append(snapshot.stat().st_size + ldif.stat().st_size + slapd.database_bytes())
        if not args.keep:
            shutil.rmtree(tree_dir, ignore_errors=True)

    calibration = Calibration()
    calibration.file_bytes = sdk_calls.LinearCount.fit(users[0], files[0], users[1], files[1])
    for name, (first, second) in points.items():
        failure = first[1] or second[1]
        if failure:
            calibration.calls[name] = None
            calibration.calls_unavailable[name] = f"the report failed: {failure}"
            continue
        (calls_a, bytes_a), (calls_b, bytes_b) = first[0], second[0]
        calibration.report_bytes[name] = sdk_calls.LinearCount.fit(users[0], bytes_a, users[1],
                                                                   bytes_b)
        if valgrind:
            calibration.calls[name] = sdk_calls.LinearCount.fit(users[0], calls_a, users[1],
                                                                calls_b)
        else:
            calibration.calls[name] = None
            calibration.calls_unavailable[name] = "valgrind is not installed (Debian valgrind)"
    return calibration


def print_calibration(calibration, units):
    print(f"SDK calls counted by callgrind on trees of {units} x "
          f"{' and '.join(str(n) for n in CALIBRATION_USERS)} users:")
    for source in aims.SOURCES:
        count = calibration.calls.get(source.name)
        if count is None:
            print(f"  {source.name:<9} unavailable: {calibration.calls_unavailable[source.name]}")
        else:
            print(f"  {source.name:<9} {count.per_user:.1f} per user + {count.fixed:.0f}")


def seconds_per_call(bench, runs, env, workdir):
    """The median over runs repetitions of the benchmark's time of one SDK call, or None with the
    reason it is not measured."""
    if not os.access(bench, os.X_OK):
        return None, f"{bench} not built (configure with -DTREESCAN_BENCH=ON, target treescan_bench)"
    out = workdir / "bench.json"
    done = subprocess.run([str(bench), f"--benchmark_filter=^{CALL_BENCHMARK}$",
                           f"--benchmark_repetitions={runs}", "--benchmark_format=json",
                           f"--benchmark_out={out}"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    try:
        if done.returncode != 0 or not out.exists():
            return None, f"{bench} exit {done.returncode}: {first_line(done.stderr.decode())}"
        entries = json.loads(out.read_text())["benchmarks"]
    finally:
        remove(out)
    times = [entry["ns per call"] for entry in entries
             if entry.get("run_type", "iteration") == "iteration" and "ns per call" in entry]
    if not times:
        return None, f"{bench} gave no time per call"
    return aims.median(times), None  # the counter is in seconds per call


def megabytes(size):
    """Megabytes of 10^6 bytes."""
    return f"{size / 1e6:.1f}"


def gigabytes(size):
    return f"{size / 1e9:.1f}"


def check_space(workdir, label, needed):
    free = shutil.disk_usage(workdir).free
    if free < needed:
        sys.exit(f"compare.py: {workdir} has {gigabytes(free)} GB free; the {label} tree needs "
                 f"about {gigabytes(needed)} GB (its files, database, and the largest report "
                 "beside its copy); free some space or name another --workdir")


class SizeResult(NamedTuple):
    """One tree's rows, by name, and what its floors take from elsewhere."""

    label: str
    users: int
    entries: int
    rows: dict
    calls: dict  # source name -> the SDK calls of its report on this tree, or None
    seconds_per_call: float
    call_unavailable: str


def parse_rows(args, snapshot, ldif, slapd, env):
    """The rows of the inputs' parses: libyaml, libldap's LDIF routines, libldap's paged read."""
    rows = []
    for name, argv, target in (
            ("YAML parse", [args.yaml_parse, snapshot], "yaml_parse_floor"),
            ("LDIF parse", [args.ldif_parse, ldif], "ldif_parse_floor"),
            ("LDAP read", [args.ldap_read, slapd.uri, slapd.suffix, PAGE_SIZE], "ldap_read_floor")):
        row = Row(name, [str(part) for part in argv], env, exit_code_check)
        if not os.access(argv[0], os.X_OK):
            row.unavailable = f"{argv[0]} not built (target {target})"
        rows.append(row)
    return rows


def measure_size(args, label, per_unit, calibration, workdir, env):
    users = per_unit * args.units
    entries = make_tree.entry_count(args.units, per_unit)
    check_space(workdir, label, calibration.space_needed(users))
    tree_dir = workdir / f"tree-{label}"
    tree_dir.mkdir()
    try:
        snapshot = tree_dir / "tree.yaml"
        ldif = tree_dir / "tree.ldif"
        make_tree.write_tree(snapshot, False, args.units, per_unit, args.shape)
        make_tree.write_tree(ldif, True, args.units, per_unit, args.shape)
        print(f"\n{label} tree: {entries} entries ({args.units} x {per_unit} users of shape "
              f"{args.shape}); snapshot {megabytes(snapshot.stat().st_size)} MB, "
              f"LDIF {megabytes(ldif.stat().st_size)} MB", flush=True)
        map_bytes = max(MDB_LEAST_SIZE, int(2 * calibration.file_bytes.at(users)))
        slapd = Slapd(tree_dir, make_tree.LDIF_BASE, ldif, map_bytes)
        try:
            slapd.start(env)
            served = slapd.count_entries(env)
            print(f"slapd: {slapd.uri}, slapadd took {slapd.load_seconds:.2f} s, "
                  f"a paged subtree search returns {served} entries", flush=True)
            if served != entries:
                sys.exit(f"compare.py: the server returns {served} entries, not {entries}")
            directories = {"snapshot": snapshot, "LDAP": slapd.uri + "/", "LDIF": ldif}
            reports = [ReportRow(source, args.tool, directories[source.name], tree_dir, env)
                       for source in aims.SOURCES]
            rows = [
                Row("slapcat", [program("slapcat"), "-f", str(slapd.conf), "-b", slapd.suffix],
                    env, exit_code_check),
                Row("ldapsearch", [program("ldapsearch"), "-x", "-s", "sub", "-b", slapd.suffix,
                                   "-H", slapd.uri, "-E", PAGE, "(objectClass=*)"],
                    env, exit_code_check),
            ] + reports + parse_rows(args, snapshot, ldif, slapd, env)
            per_call, call_unavailable = seconds_per_call(args.bench, args.runs, env, tree_dir)
            for round_number in range(args.runs):
                for row in rows:
                    if row.unavailable is None or row.runs:
                        row.measure(tree_dir)
                print(f"{label}: round {round_number + 1} of {args.runs} done", file=sys.stderr)
        finally:
            slapd.stop()
    finally:
        if not args.keep:
            shutil.rmtree(tree_dir, ignore_errors=True)
    by_name = {row.name: row for row in rows}
    for report in reports:
        by_name[report.copy.name] = report.copy
    calls = {name: (count.at(users) if count else None)
             for name, count in calibration.calls.items()}
    return SizeResult(label, users, entries, by_name, calls, per_call, call_unavailable)


TABLE_ORDER = ("slapcat", "ldapsearch") + tuple(source.row for source in aims.SOURCES) + tuple(
    source.copy_row for source in aims.SOURCES) + tuple(source.parse for source in aims.SOURCES)


def print_rows(result, runs):
    print(f"{result.label} tree, {runs} run(s) per row:")
    print(f"{'row':<22}{'median s':>10}{'best s':>10}{'peak MB':>10}")
    for name in TABLE_ORDER:
        row = result.rows[name]
        if not row.runs:
            print(f"{name:<22}{'unavailable':>20}   ({row.unavailable})")
            continue
        line = (f"{name:<22}{row.median_seconds():>10.3f}{row.best_seconds():>10.3f}"
                f"{megabytes(row.peak_bytes()):>10}")
        if row.input_size is not None:
            above = (row.peak_bytes() - row.input_size) / result.entries
            line += f"   {above:.0f} bytes/object above the file's size"
        print(line)
        if row.unavailable:
            print(f"{'':<22}one run failed: {row.unavailable}")
    if result.seconds_per_call is None:
        print(f"{'SDK call':<22}{'unavailable':>20}   ({result.call_unavailable})")
    else:
        print(f"{'SDK call':<22}{result.seconds_per_call * 1e9:>10.2f} ns ({CALL_BENCHMARK}, "
              "median)")


class Verdicts(NamedTuple):
    """One source on one tree, beside its aims."""

    source: aims.Source
    label: str
    seconds: float  # median, None when unavailable
    peak: int
    floor: float
    peer_ratio: float
    floor_ratio: float


def source_verdicts(result, source):
    rows = result.rows
    calls = result.calls.get(source.name)
    floor = aims.floor_seconds(rows[source.copy_row].median_seconds(),
                               rows[source.parse].median_seconds(), calls,
                               result.seconds_per_call)
    seconds = rows[source.row].median_seconds()
    return Verdicts(source, result.label, seconds, rows[source.row].peak_bytes(), floor,
                    aims.ratio(seconds, rows[source.peer].median_seconds()),
                    aims.ratio(seconds, floor))


def print_floors(result):
    print("floors (medians): report copy + input parse + SDK calls x one call")
    for source in aims.SOURCES:
        copy = result.rows[source.copy_row].median_seconds()
        parse = result.rows[source.parse].median_seconds()
        calls = result.calls.get(source.name)
        per_call = result.seconds_per_call
        floor = aims.floor_seconds(copy, parse, calls, per_call)
        parts = [f"{copy:.3f} s copy" if copy is not None else "copy unavailable",
                 f"{parse:.3f} s {source.parse}" if parse is not None
                 else f"{source.parse} unavailable",
                 f"{calls * per_call:.3f} s calls ({calls / 1e6:.1f} M x {per_call * 1e9:.2f} ns)"
                 if calls is not None and per_call is not None else "calls unavailable"]
        total = f" = {floor:.3f} s" if floor is not None else ""
        print(f"  {source.row:<18} {' + '.join(parts)}{total}")


def seconds_text(value):
    return f"{value:.3f}" if value is not None else "-"


def peak_text(value):
    return megabytes(value) if value is not None else "-"


def print_verdicts(verdicts):
    print(f"{'source':<10}{'tree':>6}{'time s':>9}{'peak MB':>9}{'floor s':>9}   "
          f"{'x peer':<42}x floor")
    for v in verdicts:
        peer = aims.verdict(v.peer_ratio, v.source.peer_aim, v.source.peer)
        print(f"{v.source.name:<10}{v.label:>6}{seconds_text(v.seconds):>9}{peak_text(v.peak):>9}"
              f"{seconds_text(v.floor):>9}   {peer:<42}"
              f"{aims.verdict(v.floor_ratio, v.source.floor_aim, 'floor')}")


def print_ldap_peak_growth(results):
    """The LDAP source's peak on the largest tree over its peak on the smallest."""
    smallest = min(results, key=lambda r: r.users)
    largest = max(results, key=lambda r: r.users)
    row = aims.SOURCES[1].row
    low, high = smallest.rows[row].peak_bytes(), largest.rows[row].peak_bytes()
    growth = aims.ratio(high, low)
    print(f"LDAP peak {largest.label} / {smallest.label}: {peak_text(high)} / {peak_text(low)} MB,"
          f" {aims.verdict(growth, aims.LDAP_PEAK_GROWTH_AIM)}")


def parse_arguments():
    parser = argparse.ArgumentParser(
        description="Whole-report timings of treescan beside slapcat, ldapsearch and the floors "
                    "of the reports' own work, with the aims.")
    parser.add_argument("--tool", type=Path, default=REPO / "build" / "treescan",
                        help="the treescan binary (default: build/treescan; a Release build "
                             "is the one to measure)")
    parser.add_argument("--sizes",
                        help="the trees to measure in turn, as users in all, e.g. 100k,1M "
                             "(each a multiple of --units); default: one tree of --users")
    parser.add_argument("--users", type=int, default=10000,
                        help="users per container of the one tree without --sizes (default "
                             "10000; e.g. 1000 for a quick run)")
    parser.add_argument("--units", type=int, default=10,
                        help="containers of users (default 10)")
    parser.add_argument("--shape", choices=make_tree.SHAPES, default="user",
                        help="the users' classes, see make_tree.py (default user)")
    for option, target in (("--yaml-parse", "yaml_parse_floor"),
                           ("--ldif-parse", "ldif_parse_floor"),
                           ("--ldap-read", "ldap_read_floor"), ("--bench", "treescan_bench")):
        parser.add_argument(option, type=Path,
                            help=f"the program {target} (default: beside the tool)")
    parser.add_argument("--runs", type=int, default=3,
                        help="runs per row, the median kept (default 3)")
    parser.add_argument("--workdir", type=Path,
                        help="where the run's temporary directory (trees, databases, reports) "
                             "is made (default: the system's temporary directory)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the temporary directory (trees, LDIF, databases, slapd logs; "
                             "the reports are removed after each run)")
    args = parser.parse_args()
    if args.users < 1 or args.units < 1 or args.runs < 1:
        parser.error("--users, --units and --runs must be at least 1")
    args.trees = []  # (label, users per container)
    if args.sizes:
        for text in args.sizes.split(","):
            try:
                users = aims.parse_size(text)
            except ValueError as problem:
                parser.error(f"--sizes: {problem}")
            if users % args.units:
                parser.error(f"--sizes: {text} users do not split into {args.units} containers")
            args.trees.append((aims.size_label(users), users // args.units))
    else:
        args.trees.append((aims.size_label(args.units * args.users), args.users))
    if not os.access(args.tool, os.X_OK):
        parser.error(f"{args.tool} is not an executable (build it: scripts/build.sh "
                     "build-release -DCMAKE_BUILD_TYPE=Release; then --tool build-release/treescan)")
    for name, target in (("yaml_parse", "yaml_parse_floor"), ("ldif_parse", "ldif_parse_floor"),
                         ("ldap_read", "ldap_read_floor"), ("bench", "treescan_bench")):
        if getattr(args, name) is None:
            setattr(args, name, args.tool.parent / target)
    return args


def benchmark(args, workdir):
    env = clean_environment()
    floor = run_child([shutil.which("true") or "/bin/true"], env, None, workdir)
    print(f"peak memory by {meter_name()}; a command doing nothing shows "
          f"{megabytes(floor.peak_bytes)} MB")
    print(f"tool {args.tool}; {args.runs} run(s) per row, the median kept", flush=True)
    calibration = calibrate(args, workdir, env)
    print_calibration(calibration, args.units)
    results = []
    for label, per_unit in args.trees:
        result = measure_size(args, label, per_unit, calibration, workdir, env)
        print_rows(result, args.runs)
        print_floors(result)
        print_verdicts([source_verdicts(result, source) for source in aims.SOURCES])
        results.append(result)
    if len(results) > 1:
        print("\nall trees (medians):")
        print_verdicts([source_verdicts(result, source) for source in aims.SOURCES
                        for result in results])
        print_ldap_peak_growth(results)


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
