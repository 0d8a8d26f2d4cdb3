#!/usr/bin/env bash
# Installs the Debian packages that building and testing treescan need, when they are missing.
# The LDAP tests start their own servers (slapd, Samba's AD DC by scripts/samba-dc.sh, 389 DS by
# scripts/ds389.sh); installing the packages must neither configure a directory of the system's
# nor start the system's services, so slapd is preseeded to skip its configuration and service
# starts are refused while apt-get runs.
set -euo pipefail

packages=(g++ cmake make pkg-config libyaml-dev libgtest-dev libgmock-dev clang-format tmux
          clang libclang-rt-14-dev
          libssl-dev zlib1g-dev slapd ldap-utils libldap-dev samba ldb-tools 389-ds-base)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"

policy=/usr/sbin/policy-rc.d
own_policy=""
if [[ " ${missing[*]} " == *" slapd "* ]]; then
    echo "slapd slapd/no_configuration boolean true" | $sudo debconf-set-selections
fi
if [ ! -e "$policy" ]; then
    # Exit code 101 tells invoke-rc.d that no service may be started.
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    own_policy=1
fi
cleanup() { [ -n "$own_policy" ] && $sudo rm -f "$policy"; true; }
trap cleanup EXIT

$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
