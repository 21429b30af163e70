#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are not installed yet:
#   install-packages.sh tools/packages-demo.txt [tools/packages-tests.txt ...]
# A list has one package per line; '#' starts a comment. Runs apt-get (with sudo when not
# root) only when something is missing.
set -euo pipefail
if [ "$#" -eq 0 ]; then
  echo "usage: $0 LIST..." >&2
  exit 2
fi
missing=()
for list in "$@"; do
  while read -r pkg; do
    pkg="${pkg%%#*}"
    pkg="$(echo "$pkg" | tr -d '[:space:]')"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$list"
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y "${missing[@]}"
