#!/usr/bin/env python3
"""Writes a generated directory snapshot for timing whole reports.

O=Bench holds ten organizational units of 10,000 users each (100,000 objects by default);
every user carries about eleven values. Usage: make_tree.py OUTPUT [USERS_PER_UNIT]
"""
import sys

UNITS = 10


def user(number):
    return (
        f"          - name: CN=User{number:06d}\n"
        "            class: [User, Organizational Person, Person, Top]\n"
        "            modified: 1995-03-01T08:15:00Z\n"
        "            attributes:\n"
        f"              Surname: Surname{number:06d}\n"
        "              Given Name: Given\n"
        "              Title: [Engineer, Member of staff]\n"
        f"              Telephone Number: [\"555 {number % 10000:04d}\", \"555 9{number % 1000:03d}\"]\n"
        f"              EMail Address: {{type: 0, address: user{number:06d}@bench.example}}\n"
        "              Login Grace Limit: 6\n"
        "              Last Login Time: 1995-02-14T16:40:00Z\n"
        "              Network Address: {type: 0, hex: \"00 00 10 01 00 1B 21 3A 4C 5D 40 03\"}\n"
        "              Security Equals: CN=Admin.O=Bench\n"
    )


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_tree.py OUTPUT [USERS_PER_UNIT]")
    per_unit = int(sys.argv[2]) if len(sys.argv) == 3 else 10000
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("tree: BENCH\nobjects:\n  - name: O=Bench\n    class: [Organization, Top]\n"
                  "    children:\n"
                  "      - {name: CN=Admin, class: [User], attributes: {Surname: Admin}}\n")
        number = 0
        for unit in range(UNITS):
            out.write(f"      - name: OU=Unit{unit}\n        class: [Organizational Unit, Top]\n"
                      "        children:\n")
            for _ in range(per_unit):
                out.write(user(number))
                number += 1


if __name__ == "__main__":
    main()
