#!/usr/bin/env bash
# A private 389 Directory Server for tests, kept whole inside one directory.
#
#   scripts/ds389.sh start DIR [HOST]   create an instance in DIR (empty or new), start it on
#                                       HOST (a loopback address, 127.0.0.1 by default) and a
#                                       free port, and load the test population
#   scripts/ds389.sh stop DIR           stop the instance of DIR by its pid and remove DIR
#   scripts/ds389.sh export DIR OUT     the offline export: stop the instance, write its
#                                       userroot backend into OUT (db2ldif), start it again
#
# After start, DIR holds: url (ldap://HOST:PORT), suffix, bind-dn (cn=Directory Manager),
# password (the bind DN's password, generated for this instance, mode 0600), pid, and the
# instance's own tree (etc/, var/, run/). dscreate is pointed at DIR through PREFIX and a
# defaults.inf of DIR, so nothing outside DIR is written and no systemd unit is used; the
# server runs as root when started as root. The INF file gives dscreate the password only as
# a salted SSHA512 hash.
set -euo pipefail

usage() {
    echo "usage: $0 start DIR [HOST] | stop DIR | export DIR OUT" >&2
    exit 2
}

require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$0: $tool is not installed (scripts/install-deps.sh installs 389-ds-base)" >&2
            exit 3
        }
    done
}

# The defaults.inf of a prefix install in DIR: the binaries, plugins and system schema stay
# the system's, every directory an instance writes moves into DIR.
write_defaults() {
    local dir=$1
    mkdir -p "$dir/share/dirsrv/inf" "$dir/etc/dirsrv"
    cp -r /etc/dirsrv/schema /etc/dirsrv/config "$dir/etc/dirsrv/"
    sed -e "s#^prefix = .*#prefix = $dir#" \
        -e "s#^sysconf_dir = .*#sysconf_dir = $dir/etc#" \
        -e "s#^initconfig_dir = .*#initconfig_dir = $dir/etc/default#" \
        -e "s#^local_state_dir = .*#local_state_dir = $dir/var#" \
        -e "s#^tmpfiles_d = .*#tmpfiles_d = $dir/tmpfiles.d#" \
        -e "s#^with_systemd = .*#with_systemd = 0#" \
        -e "s#^db_home_dir = .*#db_home_dir = $dir/var/lib/dirsrv/slapd-{instance_name}/db#" \
        -e "s#= /etc/dirsrv/#= $dir/etc/dirsrv/#" \
        -e "s#= /var/#= $dir/var/#" \
        -e "s#= /run/#= $dir/run/#" \
        /usr/share/dirsrv/inf/defaults.inf >"$dir/share/dirsrv/inf/defaults.inf"
}

free_port() {
    python3 -c 'import socket,sys; s=socket.socket(); s.bind((sys.argv[1], 0)); print(s.getsockname()[1])' "$1"
}

# {SSHA512} of the password in file $1, as 389 stores it.
ssha512() {
    python3 -c '
import base64, hashlib, os, sys
password = open(sys.argv[1], "rb").read()
salt = os.urandom(8)
print("{SSHA512}" + base64.b64encode(hashlib.sha512(password + salt).digest() + salt).decode())
' "$1"
}

start() {
    local dir=$1 host=${2:-127.0.0.1}
    require dscreate ns-slapd ldapadd python3
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ -z "$(ls -A "$dir")" ] || { echo "$0: $dir is not empty" >&2; exit 1; }
    umask 077
    local name port suffix=dc=example,dc=com
    name=t$(basename "$dir" | tr -cd 'a-zA-Z0-9' | tail -c 40)
    port=$(free_port "$host")
    head -c 24 /dev/urandom | base64 | tr -d '/+=\n' >"$dir/password"
    write_defaults "$dir"
    local user=dirsrv
    [ "$(id -u)" -eq 0 ] && user=root
    cat >"$dir/instance.inf" <<EOF
[general]
start = False
systemd = False
selinux = False
full_machine_name = localhost
strict_host_checking = False
[slapd]
instance_name = $name
port = $port
secure_port = 0
self_sign_cert = False
root_password = $(ssha512 "$dir/password")
user = $user
group = $user
ldapi = $dir/ldapi
[backend-userroot]
suffix = $suffix
sample_entries = yes
EOF
    if ! PREFIX=$dir dscreate from-file "$dir/instance.inf" >"$dir/dscreate.log" 2>&1; then
        echo "$0: dscreate failed:" >&2
        tail -20 "$dir/dscreate.log" >&2
        exit 1
    fi
    local config=$dir/etc/dirsrv/slapd-$name
    # Listen on the loopback address only.
    sed -i "0,/^nsslapd-port:/s//nsslapd-listenhost: $host\n&/" "$config/dse.ldif"
    /usr/sbin/ns-slapd -D "$config" -i "$dir/run/ns-slapd.pid" >"$dir/ns-slapd.out" 2>&1
    local url=ldap://$host:$port
    for _ in $(seq 300); do
        if [ -s "$dir/run/ns-slapd.pid" ] &&
            ldapsearch -x -H "$url" -s base -b "" namingContexts >/dev/null 2>&1; then
            break
        fi
        sleep 0.1
    done
    [ -s "$dir/run/ns-slapd.pid" ] || {
        echo "$0: ns-slapd did not start:" >&2
        tail -20 "$dir"/var/log/dirsrv/slapd-"$name"/errors >&2
        exit 1
    }
    cp "$dir/run/ns-slapd.pid" "$dir/pid"
    echo "$url" >"$dir/url"
    echo "$suffix" >"$dir/suffix"
    echo "cn=Directory Manager" >"$dir/bind-dn"
    python3 "$(dirname "$0")/ds389_population.py" "$suffix" >"$dir/population.ldif"
    ldapadd -x -H "$url" -D "cn=Directory Manager" -y "$dir/password" \
        -f "$dir/population.ldif" >"$dir/ldapadd.log" 2>&1 || {
        echo "$0: loading the population failed:" >&2
        tail -20 "$dir/ldapadd.log" >&2
        stop "$dir"
        exit 1
    }
    echo "$url"
}

stop() {
    local dir=$1
    [ -d "$dir" ] || return 0
    if [ -s "$dir/pid" ] || [ -s "$dir/run/ns-slapd.pid" ]; then
        local pid
        pid=$(cat "$dir/pid" 2>/dev/null || cat "$dir/run/ns-slapd.pid")
        if kill -TERM "$pid" 2>/dev/null; then
            for _ in $(seq 300); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$pid" 2>/dev/null || true
        fi
    fi
    rm -rf "$dir"
}

# The offline export: the server stopped, its userroot backend written by db2ldif into OUT,
# the server started again on the same address.
export_offline() {
    local dir=$1 out=$2
    local config pid url
    config=$(ls -d "$dir"/etc/dirsrv/slapd-*)
    pid=$(cat "$dir/pid")
    url=$(cat "$dir/url")
    kill -TERM "$pid"
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    /usr/sbin/ns-slapd db2ldif -D "$config" -n userroot -a "$out" >"$dir/db2ldif.log" 2>&1 || {
        echo "$0: db2ldif failed:" >&2
        tail -20 "$dir/db2ldif.log" >&2
        exit 1
    }
    rm -f "$dir/run/ns-slapd.pid"
    /usr/sbin/ns-slapd -D "$config" -i "$dir/run/ns-slapd.pid" >>"$dir/ns-slapd.out" 2>&1
    for _ in $(seq 300); do
        if [ -s "$dir/run/ns-slapd.pid" ] &&
            ldapsearch -x -H "$url" -s base -b "" namingContexts >/dev/null 2>&1; then
            cp "$dir/run/ns-slapd.pid" "$dir/pid"
            return 0
        fi
        sleep 0.1
    done
    echo "$0: ns-slapd did not start again" >&2
    exit 1
}

[ $# -ge 2 ] || usage
case $1 in
start) [ $# -le 3 ] || usage; start "$2" "${3:-}" ;;
stop) [ $# -eq 2 ] || usage; stop "$2" ;;
export) [ $# -eq 3 ] || usage; export_offline "$2" "$3" ;;
*) usage ;;
esac
