#!/usr/bin/env python3
"""Writes the LDIF of the test population that scripts/ds389.sh loads under SUFFIX.

On top of the sample entries dscreate adds: OUs eight deep, 2,000 people, a groupOfNames and a
groupOfUniqueNames of all of them, values outside ASCII, a jpegPhoto, cn;lang-fr, a 5 KB
description, ACIs and a classic CoS definition with its template (an ldapSubEntry).
"""
import base64
import sys

suffix = sys.argv[1] if len(sys.argv) > 1 else "dc=example,dc=com"
people = 2000
out = []


def entry(dn, *lines):
    out.append("dn: " + dn)
    out.extend(lines)
    out.append("")


def utf8(name, value):
    return name + ":: " + base64.b64encode(value.encode()).decode()


# OUs eight deep, a person at the bottom.
parent = suffix
for level in range(1, 9):
    parent = "ou=level%d,%s" % (level, parent)
    entry(parent, "objectClass: top", "objectClass: organizationalUnit", "ou: level%d" % level)
entry("uid=deep," + parent, "objectClass: top", "objectClass: person",
      "objectClass: organizationalPerson", "objectClass: inetOrgPerson", "uid: deep",
      "cn: Deep Down", "sn: Down")

entry("ou=staff," + suffix, "objectClass: top", "objectClass: organizationalUnit", "ou: staff",
      'aci: (targetattr="cn || sn || uid || mail")(version 3.0; acl "anyone reads staff";'
      ' allow (read, search, compare) userdn="ldap:///anyone";)',
      'aci: (targetattr="telephoneNumber")(version 3.0; acl "staff read phones";'
      ' allow (read) userdn="ldap:///uid=*,ou=staff,' + suffix + '";)')

members = []
for n in range(1, people + 1):
    uid = "p%04d" % n
    dn = "uid=%s,ou=staff,%s" % (uid, suffix)
    members.append(dn)
    entry(dn, "objectClass: top", "objectClass: person", "objectClass: organizationalPerson",
          "objectClass: inetOrgPerson", "uid: " + uid, "cn: Person %d" % n, "sn: Number%d" % n,
          "mail: %s@example.com" % uid, "telephoneNumber: +1 555 %04d" % n)

# Values outside ASCII, cn with a language option, a photo and a long description.
photo = bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b"JFIF\x00" + bytes(range(256)) + \
    bytes([0xFF, 0xD9])
entry("uid=juergen,ou=staff," + suffix, "objectClass: top", "objectClass: person",
      "objectClass: organizationalPerson", "objectClass: inetOrgPerson", "uid: juergen",
      utf8("cn", "Jürgen Groß"), "cn;lang-fr: Jurgen le Grand", utf8("sn", "Groß"),
      utf8("givenName", "Jürgen"), utf8("description", "日本語の説明"),
      "jpegPhoto:: " + base64.b64encode(photo).decode(),
      'aci: (targetattr="jpegPhoto")(version 3.0; acl "self photo";'
      ' allow (write) userdn="ldap:///self";)')
members.append("uid=juergen,ou=staff," + suffix)
long_text = " ".join("word%04d" % i for i in range(640))[:5120]
entry("cn=long,ou=staff," + suffix, "objectClass: top", "objectClass: person", "cn: long",
      "sn: Long", "description: " + long_text)

entry("cn=all names,ou=groups," + suffix, "objectClass: top", "objectClass: groupOfNames",
      "cn: all names", *["member: " + m for m in members])
entry("cn=all unique,ou=groups," + suffix, "objectClass: top",
      "objectClass: groupOfUniqueNames", "cn: all unique",
      *["uniqueMember: " + m for m in members])

# A classic CoS: the definition and its template are ldapSubEntry children of ou=staff.
entry("cn=staff cos,ou=staff," + suffix, "objectClass: top", "objectClass: ldapSubEntry",
      "objectClass: cosSuperDefinition", "objectClass: cosPointerDefinition",
      "cn: staff cos", "cosTemplateDn: cn=staff template,ou=staff," + suffix,
      "cosAttribute: postalCode")
entry("cn=staff template,ou=staff," + suffix, "objectClass: top", "objectClass: ldapSubEntry",
      "objectClass: extensibleObject", "objectClass: cosTemplate", "cn: staff template",
      "postalCode: 12345")

sys.stdout.write("\n".join(out))
