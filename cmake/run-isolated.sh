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
# The desktop has one more program: a player for the common video and audio
# types, registered as a package would register it (tests catch the opening
# itself through the desktop services' URL handlers, so it never runs).
player_types="video/mp4 video/x-flv video/webm video/x-matroska video/quicktime video/x-msvideo video/mp2t video/3gpp audio/mpeg audio/mp4 audio/x-wav"
mkdir -p "$root/share/applications"
{
  printf '[Desktop Entry]\nType=Application\nName=Test player\nExec=/bin/true %%f\nNoDisplay=true\nMimeType='
  for t in $player_types; do printf '%s;' "$t"; done
  printf '\n'
} >"$root/share/applications/tavrio-test-player.desktop"
{
  printf '[MIME Cache]\n'
  for t in $player_types; do printf '%s=tavrio-test-player.desktop;\n' "$t"; done
} >"$root/share/applications/mimeinfo.cache"
export XDG_DATA_DIRS="$root/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
# No test talks to the desktop of the user: a test that needs a session bus
# starts its own.
unset DBUS_SESSION_BUS_ADDRESS
# Sanitizer reports fail the test; leak checks stay off for the toolkit's own
# process-lifetime allocations.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$@"
