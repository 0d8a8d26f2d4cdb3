#!/usr/bin/env python3
"""Writes a generated directory for timing whole reports, as a snapshot or as LDIF.

The tree holds ten organizational units of 10,000 users each by default, one administrator
and the organization itself (100,012 entries); every user carries eleven values.

Snapshot: O=Bench with CN=Admin and OU=Unit0..9.
LDIF (--ldif): the same entries in the standard schemas (core, cosine, inetorgperson) under
dc=bench,dc=example: cn=admin, ou=Unit0..9, ready for slapadd.

Two shapes of user (--shape): "user" (the default), of class User in the snapshot and
inetOrgPerson in LDIF, whose classes allow 68 and 51 attributes, each a line of the report;
"person", of class Person and person, which allow 20 and 7, so that the reports have about a
third and a seventh of the attribute lines and SDK calls per user.

Usage: make_tree.py [--ldif] [--shape user|person] [--units N] OUTPUT [USERS_PER_UNIT]
"""
import argparse

LDIF_BASE = "dc=bench,dc=example"


def snapshot_user(number):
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


def snapshot_person(number, unit):
    return (
        f"          - name: CN=User{number:06d}\n"
        "            class: [Person, Top]\n"
        "            modified: 1995-03-01T08:15:00Z\n"
        "            attributes:\n"
        f"              CN: User{number:06d}\n"
        f"              Surname: Surname{number:06d}\n"
        f"              Telephone Number: [\"555 {number % 10000:04d}\", \"555 9{number % 1000:03d}\", "
        f"\"556 {number % 10000:04d}\"]\n"
        "              Description: [Member of the benchmark staff, Engineer, Bench]\n"
        f"              See Also: [CN=Admin.O=Bench, OU=Unit{unit}.O=Bench, O=Bench]\n"
    )


def write_snapshot(out, units, per_unit, shape):
    out.write("tree: BENCH\nobjects:\n  - name: O=Bench\n    class: [Organization, Top]\n"
              "    children:\n"
              "      - {name: CN=Admin, class: [User], attributes: {Surname: Admin}}\n")
    number = 0
    for unit in range(units):
        out.write(f"      - name: OU=Unit{unit}\n        class: [Organizational Unit, Top]\n"
                  "        children:\n")
        for _ in range(per_unit):
            out.write(snapshot_user(number) if shape == "user" else snapshot_person(number, unit))
            number += 1


def ldif_user(number, unit):
    return (
        f"dn: cn=User{number:06d},ou=Unit{unit},{LDIF_BASE}\n"
        "objectClass: inetOrgPerson\n"
        "objectClass: organizationalPerson\n"
        "objectClass: person\n"
        "objectClass: top\n"
        f"cn: User{number:06d}\n"
        f"sn: Surname{number:06d}\n"
        "givenName: Given\n"
        "title: Engineer\n"
        "title: Member of staff\n"
        f"telephoneNumber: 555 {number % 10000:04d}\n"
        f"telephoneNumber: 555 9{number % 1000:03d}\n"
        f"mail: user{number:06d}@bench.example\n"
        f"uid: user{number:06d}\n"
        f"employeeNumber: {number}\n"
        "description: Member of the benchmark staff\n"
        f"seeAlso: cn=admin,{LDIF_BASE}\n"
        "\n"
    )


def ldif_person(number, unit):
    return (
        f"dn: cn=User{number:06d},ou=Unit{unit},{LDIF_BASE}\n"
        "objectClass: person\n"
        "objectClass: top\n"
        f"cn: User{number:06d}\n"
        f"sn: Surname{number:06d}\n"
        f"telephoneNumber: 555 {number % 10000:04d}\n"
        f"telephoneNumber: 555 9{number % 1000:03d}\n"
        f"telephoneNumber: 556 {number % 10000:04d}\n"
        "description: Member of the benchmark staff\n"
        "description: Engineer\n"
        "description: Bench\n"
        f"seeAlso: cn=admin,{LDIF_BASE}\n"
        f"seeAlso: ou=Unit{unit},{LDIF_BASE}\n"
        f"seeAlso: {LDIF_BASE}\n"
        "\n"
    )


def write_ldif(out, units, per_unit, shape):
    # No version line: slapadd does not take one, and slapcat writes none.
    out.write(f"dn: {LDIF_BASE}\n"
              "objectClass: dcObject\nobjectClass: organization\nobjectClass: top\n"
              "dc: bench\no: Bench\n\n"
              f"dn: cn=admin,{LDIF_BASE}\n"
              "objectClass: person\nobjectClass: top\ncn: admin\nsn: Admin\n\n")
    number = 0
    for unit in range(units):
        out.write(f"dn: ou=Unit{unit},{LDIF_BASE}\n"
                  f"objectClass: organizationalUnit\nobjectClass: top\nou: Unit{unit}\n\n")
        for _ in range(per_unit):
            out.write(ldif_user(number, unit) if shape == "user" else ldif_person(number, unit))
            number += 1


def entry_count(units, per_unit):
    """The entries either form holds: the organization, the administrator, units and users."""
    return 2 + units + units * per_unit


SHAPES = ("user", "person")


def write_tree(path, ldif, units, per_unit, shape="user"):
    with open(path, "w", encoding="utf-8") as out:
        (write_ldif if ldif else write_snapshot)(out, units, per_unit, shape)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("users_per_unit", nargs="?", type=int, default=10000)
    parser.add_argument("--units", type=int, default=10)
    parser.add_argument("--ldif", action="store_true", help="write LDIF instead of a snapshot")
    parser.add_argument("--shape", choices=SHAPES, default="user",
                        help="the users' classes (default user)")
    args = parser.parse_args()
    write_tree(args.output, args.ldif, args.units, args.users_per_unit, args.shape)


if __name__ == "__main__":
    main()
