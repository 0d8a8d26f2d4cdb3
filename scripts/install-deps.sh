#!/usr/bin/env bash
# Installs the Debian packages that building and testing treescan need, when they are missing.
set -euo pipefail

packages=(g++ cmake make pkg-config libyaml-dev libgtest-dev libgmock-dev clang-format tmux)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
