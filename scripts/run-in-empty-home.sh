#!/usr/bin/env bash
# Runs a test program whole, with HOME and the XDG folders pointed into an empty folder, and fails when the
# program fails or leaves anything in that folder: the tests keep to temporary homes of their own.
set -uo pipefail

home=$(mktemp -d "${TMPDIR:-/tmp}/sentrel-empty-home-XXXXXX") || exit 1
trap 'rm -rf -- "$home"' EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/.run"

"$@"
status=$?

left=$(find "$home" -mindepth 1 | head -n 20)
if [ -n "$left" ]; then
    echo "$1 wrote into the home it was given:" >&2
    echo "$left" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
