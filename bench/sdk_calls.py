"""The SDK calls a report makes, counted by callgrind, and their count on a larger tree.

The calls are those the tool makes into the functions src/platform/client_sdk.h declares; a call
from one of those functions into another is the client's own work and is not counted.
"""
import re
from pathlib import Path
from typing import NamedTuple

# A function declaration of the header: its name before "(" at the start of a line's code.
DECLARATION = re.compile(r"^\s*(?:[A-Za-z_][\w ]*[\s*]+)([A-Za-z_]\w*)\s*\(", re.MULTILINE)
# callgrind's fn= and cfn= lines: "(id) name" where a name is first given, "(id)" after.
FUNCTION_LINE = re.compile(r"^(c?fn)=\((\d+)\)(?: (.*))?$")


def sdk_functions(header):
    """The names of the functions the header declares."""
    return set(DECLARATION.findall(Path(header).read_text()))


def bare_name(name):
    """A demangled name without its parameters: "DSRead(unsigned int, ...)" is "DSRead"."""
    return name.split("(", 1)[0].strip()


def count_calls(callgrind_text, functions):
    """The calls into functions from code that is none of them, in callgrind's output."""
    names = {}
    caller = callee = None
    calls = 0
    for line in callgrind_text.splitlines():
        match = FUNCTION_LINE.match(line)
        if match:
            kind, ident, name = match.groups()
            if name is not None:
                names[ident] = bare_name(name)
            if kind == "fn":
                caller = names.get(ident)
            else:
                callee = names.get(ident)
        elif line.startswith("calls="):
            if callee in functions and caller not in functions:
                calls += int(line[len("calls="):].split()[0])
    return calls


class LinearCount(NamedTuple):
    """A count of the form fixed + per_user x users, fitted from two trees of one shape."""

    fixed: float
    per_user: float

    @staticmethod
    def fit(users_a, count_a, users_b, count_b):
        per_user = (count_b - count_a) / (users_b - users_a)
        return LinearCount(count_a - per_user * users_a, per_user)

    def at(self, users):
        return self.fixed + self.per_user * users
