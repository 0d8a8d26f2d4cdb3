#!/usr/bin/env bash
# A private Samba Active Directory domain controller for tests and examples.
#
#   scripts/samba-dc.sh start DIR [ADDRESS]   provision TREE.TEST into DIR (which must be empty
#                                             or absent), load the population, start samba on
#                                             ADDRESS (default 127.0.0.5), print its pid
#   scripts/samba-dc.sh join DIR FIRST ADDRESS NAME [DC|RODC]
#                                             join another domain controller NAME (DC, the
#                                             default, or a read-only one) to the domain of the
#                                             server started in FIRST, into DIR (empty or
#                                             absent), start it on ADDRESS, print its pid
#   scripts/samba-dc.sh hide-replicas DIR     deny the user CN=Sites Hidden,CN=Users reading
#                                             the nTDSDSA objects of the domain started in DIR
#   scripts/samba-dc.sh stop DIR              stop the samba started in DIR, by its pid
#
# DIR afterwards holds: pid (samba's pid, the leader of its process group), password (the
# Administrator's password, generated for this run, mode 0600; a joined DC's DIR has none),
# admin-dn, base-dn, uri-ldaps, uri-ldap, samba.log and the domain itself in dc/. The password
# never appears on a command line: it goes to the directory in an LDIF file of mode 0600 that
# is removed after use, and to samba-tool's join by the file PASSWD_FILE names.
#
# The first server also serves RPC (the replication a join starts from); a joined one serves
# LDAP only. The join names the site (the first server's, Default-First-Site-Name), so that it
# needs no CLDAP to find it.
#
# Needs root (samba's DC refuses to run otherwise) and the Debian packages samba, ldb-tools.
# Samba listens on the fixed ports 389 and 636, so two servers need two loopback addresses.
set -euo pipefail

readonly REALM=TREE.TEST
readonly DOMAIN=TREE
readonly BASE_DN=DC=tree,DC=test
readonly RESET_PASSWORD=00299570-246d-11d0-a768-00aa006e0529
readonly USER_CLASS=bf967aba-0de6-11d0-a285-00aa003049e2
readonly SITES_HIDDEN_DN="CN=Sites Hidden,CN=Users,$BASE_DN"
readonly START_SECONDS=${SAMBA_DC_START_SECONDS:-60}

die() {
    echo "samba-dc.sh: $*" >&2
    exit 1
}

usage() {
    echo "usage: $0 start DIR [ADDRESS] | join DIR FIRST ADDRESS NAME [DC|RODC] |" \
        "hide-replicas DIR | stop DIR" >&2
    exit 2
}

# The population as LDIF: OUs a few deep, users, contacts, a large group, computers, names with
# non-ASCII and special characters, a user with logonHours and one with a thumbnailPhoto.
population_ldif() {
    python3 - "$BASE_DN" <<'PYTHON'
import base64, sys
base = sys.argv[1]
out = []
def b64(name, data):
    return name + ":: " + base64.b64encode(data).decode()
def text(name, value):
    # LDIF wants base64 for anything outside printable ASCII or with a leading space or colon.
    if all(0x20 <= ord(c) < 0x7F for c in value) and not value.startswith((" ", ":", "<")):
        return name + ": " + value
    return b64(name, value.encode())
def entry(dn, *lines):
    out.append(text("dn", dn))
    out.extend(lines)
    out.append("")

ous = ["OU=Corp", "OU=Sales,OU=Corp", "OU=Europe,OU=Sales,OU=Corp",
       "OU=Paris,OU=Europe,OU=Sales,OU=Corp", "OU=Engineering,OU=Corp",
       "OU=Contacts,OU=Corp", "OU=Machines,OU=Corp", "OU=R\\,D \\+ Ops,OU=Corp",
       "OU=Développement,OU=Corp"]
for ou in ous:
    entry(ou + "," + base, "objectClass: organizationalUnit")

homes = ["OU=Sales,OU=Corp", "OU=Europe,OU=Sales,OU=Corp",
         "OU=Paris,OU=Europe,OU=Sales,OU=Corp", "OU=Engineering,OU=Corp"]
users = []
for i in range(300):
    name = "user%03d" % i
    dn = "CN=User %03d,%s,%s" % (i, homes[i % len(homes)], base)
    users.append(dn)
    entry(dn, "objectClass: user", "sAMAccountName: " + name, "givenName: User",
          "sn: %03d" % i, "userPrincipalName: %s@tree.test" % name,
          "userAccountControl: 66050")
special = [("Renée Dubois", "rdubois"), ("山田 太郎 日本", "yamada"),
           ("Smith, Alice", "asmith"), ("C++ Builder + Tools", "cbuilder")]
for cn, sam in special:
    dn = "CN=%s,OU=Paris,OU=Europe,OU=Sales,OU=Corp,%s" % (
        cn.replace(",", "\\,").replace("+", "\\+"), base)
    users.append(dn)
    entry(dn, "objectClass: user", "sAMAccountName: " + sam, text("displayName", cn),
          "userAccountControl: 66050")
# Monday to Friday 08:00 to 18:00 UTC; bit 0 of byte 0 is Sunday 00:00.
hours = bytearray(21)
for day in range(1, 6):
    for hour in range(8, 18):
        slot = day * 24 + hour
        hours[slot // 8] |= 1 << (slot % 8)
entry("CN=Shift Worker,OU=Engineering,OU=Corp," + base, "objectClass: user",
      "sAMAccountName: shiftworker", "userAccountControl: 66050", b64("logonHours", bytes(hours)))
photo = bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b"JFIF\x00" + bytes(range(256)) * 2 + \
        bytes([0xFF, 0xD9])
entry("CN=Photo User,OU=Engineering,OU=Corp," + base, "objectClass: user",
      "sAMAccountName: photouser", "userAccountControl: 66050", b64("thumbnailPhoto", photo))

contacts = []
for i in range(1700):
    dn = "CN=Contact %04d,OU=Contacts,OU=Corp,%s" % (i, base)
    contacts.append(dn)
    entry(dn, "objectClass: contact", "mail: contact%04d@example.net" % i,
          "telephoneNumber: +33 1 %04d %04d" % (i // 100, i))
for i in range(12):
    name = "WS%02d" % i
    entry("CN=%s,OU=Machines,OU=Corp,%s" % (name, base), "objectClass: computer",
          "sAMAccountName: %s$" % name, "userAccountControl: 4096",
          "dNSHostName: %s.tree.test" % name.lower())
entry("CN=All Staff,OU=Corp," + base, "objectClass: group", "sAMAccountName: allstaff",
      "groupType: -2147483646", *["member: " + dn for dn in (users[:300] + contacts)[:2000]])
entry("CN=Sites Hidden,CN=Users," + base, "objectClass: user", "sAMAccountName: siteshidden",
      "userAccountControl: 66050")
entry("CN=Helpdesk,OU=Corp," + base, "objectClass: group", "sAMAccountName: helpdesk",
      "groupType: -2147483646", "member: " + users[0])
sys.stdout.write("\n".join(out) + "\n")
PYTHON
}

# The LDIF that sets the password of the user $2 from the file $1 (unicodePwd: the password in
# quotes, UTF-16LE), and its userAccountControl to $3 when given.
password_ldif() {
    python3 - "$@" <<'PYTHON'
import base64, sys
password = open(sys.argv[1], encoding="utf-8").read().rstrip("\n")
encoded = base64.b64encode(('"%s"' % password).encode("utf-16-le")).decode()
print("dn: %s\nchangetype: modify\nreplace: unicodePwd\nunicodePwd:: %s" % (sys.argv[2], encoded))
if len(sys.argv) > 3:
    print("-\nreplace: userAccountControl\nuserAccountControl: %s" % sys.argv[3])
print()
PYTHON
}

# Whether an LDAP server answers on ldaps://$1.
answers() {
    LDAPTLS_REQCERT=never ldapsearch -x -H "ldaps://$1" -s base -b "" -o nettimeout=2 \
        namingContexts >/dev/null 2>&1
}

# Checks that a DC can run, and makes the directory $1 (which must be empty or absent), mode
# 0700; prints its absolute path.
new_directory() {
    local dir=$1
    [[ $(id -u) == 0 ]] || die "samba's domain controller runs only as root"
    command -v samba >/dev/null && command -v ldbadd >/dev/null ||
        die "samba and ldb-tools are not installed (scripts/install-deps.sh)"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [[ -z $(ls -A "$dir") ]] || die "$dir is not empty"
    chmod 700 "$dir"
    echo "$dir"
}

# The log and the pid file of the DC in $1 kept in its directory: samba refuses to start while
# the pid file of the default directory names a running samba, so two servers (on two
# addresses) could not run at once.
own_files() {
    local dir=$1
    sed -i "s|^\(\s*log file\s*=\).*|\1 $dir/samba.log|" "$dir/dc/etc/smb.conf"
    mkdir -p "$dir/dc/run"
    sed -i "s|^\(\s*lock directory\s*=.*\)$|\1\n\tpid directory = $dir/dc/run|" "$dir/dc/etc/smb.conf"
}

# Starts the samba of the DC in $1 on the address $2 and waits until it answers; prints its pid.
run_samba() {
    local dir=$1 address=$2
    # A server already answering there would pass for this one.
    if answers "$address"; then
        die "something already answers on ldaps://$address"
    fi
    setsid samba -s "$dir/dc/etc/smb.conf" -i -M single --debug-stdout \
        </dev/null >"$dir/samba.out" 2>&1 &
    local pid=$!
    echo "$pid" >"$dir/pid"
    echo "CN=Administrator,CN=Users,$BASE_DN" >"$dir/admin-dn"
    echo "$BASE_DN" >"$dir/base-dn"
    echo "ldaps://$address" >"$dir/uri-ldaps"
    echo "ldap://$address" >"$dir/uri-ldap"

    local waited=0
    until answers "$address"; do
        if ! kill -0 "$pid" 2>/dev/null || ((waited >= START_SECONDS * 4)); then
            stop "$dir"
            die "samba did not answer on ldaps://$address: $dir/samba.out"
        fi
        sleep 0.25
        waited=$((waited + 1))
    done
    echo "$pid"
}

start() {
    local dir address=${2:-127.0.0.5}
    dir=$(new_directory "$1")
    (
        umask 077
        head -c 18 /dev/urandom | base64 | tr '/+' '_-' | sed 's/^/Tq7-/' >"$dir/password"
    )

    # samba-tool generates a random Administrator password when given none; it is replaced
    # below, and its line is kept out of the log.
    samba-tool domain provision --targetdir="$dir/dc" --realm=$REALM --domain=$DOMAIN \
        --server-role=dc --dns-backend=NONE --use-rfc2307 --host-name=dc1 \
        --option="interfaces=$address/8" --option="bind interfaces only=yes" \
        --option="server services=ldap rpc" 2>&1 | grep -iv password >"$dir/provision.log" ||
        true
    [[ -f $dir/dc/private/sam.ldb ]] || die "provisioning failed: $dir/provision.log"
    own_files "$dir"

    local sam=$dir/dc/private/sam.ldb
    population_ldif >"$dir/population.ldif"
    ldbadd -H "$sam" "$dir/population.ldif" >"$dir/load.log" 2>&1 ||
        die "cannot load the population: $dir/load.log"
    # The Administrator, and CN=Sites Hidden, whom hide-replicas denies reading the DCs' nTDSDSA
    # objects: a bind that sees the domain but not its replicas. Both have the file's password.
    (
        umask 077
        password_ldif "$dir/password" "CN=Administrator,CN=Users,$BASE_DN" >"$dir/password.ldif"
        # Enabled, its password never expires.
        password_ldif "$dir/password" "$SITES_HIDDEN_DN" 66048 >>"$dir/password.ldif"
    )
    ldbmodify -H "$sam" "$dir/password.ldif" >>"$dir/load.log" 2>&1 ||
        { rm -f "$dir/password.ldif"; die "cannot set the passwords: $dir/load.log"; }
    rm -f "$dir/password.ldif"
    # A delegated right: Helpdesk may reset the passwords of the users below OU=Sales (the
    # Reset Password extended right, inherited by objects of class user).
    local helpdesk
    helpdesk=$(ldbsearch -H "$sam" -b "CN=Helpdesk,OU=Corp,$BASE_DN" -s base objectSid |
        sed -n 's/^objectSid: //p')
    [[ -n $helpdesk ]] || die "cannot read the SID of CN=Helpdesk"
    samba-tool dsacl set -H "$sam" --action=allow --objectdn="OU=Sales,OU=Corp,$BASE_DN" \
        --sddl="(OA;CIIO;CR;$RESET_PASSWORD;$USER_CLASS;$helpdesk)" >>"$dir/load.log" 2>&1 ||
        die "cannot set the delegated right: $dir/load.log"

    run_samba "$dir" "$address"
}

join() {
    local dir first=$2 address=$3 name=$4 role=${5:-DC} first_address
    [[ $name =~ ^[A-Za-z][A-Za-z0-9-]{0,14}$ ]] || die "bad DC name $name"
    [[ $role == DC || $role == RODC ]] || usage
    [[ -f $first/password && -f $first/uri-ldap ]] || die "no domain controller started in $first"
    first_address=$(sed 's|^ldap://||' "$first/uri-ldap")
    dir=$(new_directory "$1")
    PASSWD_FILE=$first/password samba-tool domain join $REALM "$role" \
        --server="$first_address" --site=Default-First-Site-Name --targetdir="$dir/dc" \
        --dns-backend=NONE --username="$DOMAIN\\Administrator" --option="netbios name=$name" \
        --option="interfaces=$address/8" --option="bind interfaces only=yes" \
        --option="server services=ldap" >"$dir/join.log" 2>&1 ||
        die "the join failed: $dir/join.log"
    own_files "$dir"
    run_samba "$dir" "$address"
}

# Denies CN=Sites Hidden reading every nTDSDSA object of the domain of the server started in
# $1 (what each DC holds), joined DCs' included: run after the joins. An explicit deny on each
# object, as the objects' own explicit grants to Authenticated Users would win over an
# inherited one.
hide_replicas() {
    local dir=$1 sam=$1/dc/private/sam.ldb hidden dsa
    hidden=$(ldbsearch -H "$sam" -b "$SITES_HIDDEN_DN" -s base objectSid |
        sed -n 's/^objectSid: //p')
    [[ -n $hidden ]] || die "cannot read the SID of $SITES_HIDDEN_DN"
    ldbsearch -H "$sam" -b "CN=Sites,CN=Configuration,$BASE_DN" "(objectClass=nTDSDSA)" dn |
        sed -n 's/^dn: //p' >"$dir/dsas"
    [[ -s $dir/dsas ]] || die "no nTDSDSA object in $sam"
    while IFS= read -r dsa; do
        samba-tool dsacl set -H "$sam" --action=deny --objectdn="$dsa" \
            --sddl="(D;;RP;;;$hidden)" >>"$dir/hide.log" 2>&1 ||
            die "cannot hide $dsa: $dir/hide.log"
    done <"$dir/dsas"
}

stop() {
    local dir=$1 pid
    [[ -f $dir/pid ]] || die "no pid file in $dir"
    pid=$(<"$dir/pid")
    [[ $pid =~ ^[0-9]+$ ]] || die "bad pid file $dir/pid"
    # samba forks children into its process group (setsid made it the leader).
    kill -TERM -- "-$pid" 2>/dev/null || true
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
    rm -f "$dir/pid"
}

case ${1:-} in
start) (($# >= 2 && $# <= 3)) || usage; start "$2" "${3:-}" ;;
join) (($# >= 5 && $# <= 6)) || usage; join "$2" "$3" "$4" "$5" "${6:-}" ;;
hide-replicas) (($# == 2)) || usage; hide_replicas "$2" ;;
stop) (($# == 2)) || usage; stop "$2" ;;
*) usage ;;
esac
