#!/usr/bin/env bash
# Runs a native test program as an account without root's rights, for the
# tests that need the system to deny access (root is never denied). Run by
# root, it runs a copy of the program as "nobody"; run by anyone else, the
# program itself.
#   tests/as-nobody.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
work=$(mktemp -d /tmp/rc-nobody.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$1" "$work/"
program="$work/$(basename "$1")"
shift
cd /
setpriv --reuid=nobody --regid=nogroup --clear-groups env TMPDIR=/tmp "$program" "$@"
