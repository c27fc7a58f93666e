#!/bin/sh
# Runs one test program with a fresh home and XDG folders, so that no test
# reads or writes the user's real settings, and removes them afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/tavrio-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
export WF_POWER_DRY_RUN=1
# No test talks to the desktop of the user: a test that needs a session bus
# starts its own.
unset DBUS_SESSION_BUS_ADDRESS
# Sanitizer reports fail the test; leak checks stay off for the toolkit's own
# process-lifetime allocations.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$@"
