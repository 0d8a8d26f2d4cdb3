"""The aims of the tool's reports in bench/compare.py: each source's ratio to its peer and to
its floor, and the LDAP source's memory on a large tree over a smaller one.

A report's floor is its own work: the bytes it writes (its report copied), the parse of its input
with the library that parses it, and its SDK calls at the measured cost of one call.
"""
import re
import statistics
from typing import NamedTuple, Optional


class Source(NamedTuple):
    name: str  # as the rows name it: "treescan <name>", "<name> report copy"
    peer: str  # the row of the peer program
    peer_aim: Optional[float]  # at most this times the peer; None: no aim
    parse: str  # the row of the input's parse
    floor_aim: float  # at most this times the floor

    @property
    def row(self):
        return f"treescan {self.name}"

    @property
    def copy_row(self):
        return f"{self.name} report copy"


SOURCES = (
    Source("snapshot", "slapcat", None, "YAML parse", 1.5),
    Source("LDAP", "ldapsearch", 2.5, "LDAP read", 1.5),
    Source("LDIF", "slapcat", None, "LDIF parse", 1.5),
)

# The LDAP source's peak on the largest tree of a run over its peak on the smallest.
LDAP_PEAK_GROWTH_AIM = 1.2

SIZE = re.compile(r"^(\d+(?:\.\d+)?)([kKmM]?)$")


def parse_size(text):
    """Users of a tree: "100k" is 100,000, "1M" 1,000,000, "2500" 2,500; ValueError otherwise."""
    match = SIZE.match(text.strip())
    if not match:
        raise ValueError(f'"{text}" is not a size such as 100k, 1M or 2500')
    number, unit = match.groups()
    users = float(number) * {"": 1, "k": 1e3, "m": 1e6}[unit.lower()]
    if users < 1 or users != int(users):
        raise ValueError(f'"{text}" is not a whole number of users of at least 1')
    return int(users)


def median(values):
    return statistics.median(values)


def floor_seconds(copy, parse, calls, seconds_per_call):
    """The sum of the floor's parts, or None when one of them is missing."""
    if None in (copy, parse, calls, seconds_per_call):
        return None
    return copy + parse + calls * seconds_per_call


def ratio(value, reference):
    """value / reference, or None when either is missing or the reference is not above 0."""
    if value is None or reference is None or reference <= 0:
        return None
    return value / reference


def verdict(value, aim, reference=""):
    """A ratio to reference beside its aim: "2.10 x floor (aim <= 1.5: not met)", or
    "(no aim)" when there is none; "unavailable" without the ratio."""
    ratio_of = f"x {reference}".strip()
    if value is None:
        return f"{ratio_of} unavailable"
    if aim is None:
        return f"{value:.2f} {ratio_of} (no aim)"
    return f"{value:.2f} {ratio_of} (aim <= {aim:g}: {'met' if value <= aim else 'not met'})"


def size_label(users):
    """100000 as "100k", 1000000 as "1M", 2500 as "2500"."""
    for unit, scale in (("M", 1_000_000), ("k", 1_000)):
        if users >= scale and users % scale == 0:
            return f"{users // scale}{unit}"
    return str(users)
