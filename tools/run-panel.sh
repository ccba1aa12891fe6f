#!/usr/bin/env bash
# Runs the panel against the simulated scanner controller, as `make run` does:
#
#     tools/run-panel.sh [panel options...]
#
# Lays out the storage root $RUNROOT (default: <build>/run-root) with the shipped data and the
# programs, or refreshes its shipped files (profiles, users, the system record and the logs are
# kept), starts tools/scanner-sim on 127.0.0.2 and then the panel on 127.0.0.1 in an SDL2 window
# (headless when there is no display: the panel says so). The panel's options follow, e.g.
# `--fullscreen` or `--display headless --script FILE`. When the panel ends, the simulator is
# ended by its process id. The build folder is $BUILD (default: build in the source tree).
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$source_dir/build}"
case "$build" in /*) ;; *) build="$source_dir/$build" ;; esac
root="${RUNROOT:-$build/run-root}"
case "$root" in /*) ;; *) root="$source_dir/$root" ;; esac

if [ -e "$root/NandFlash" ]; then
  BUILD="$build" "$source_dir/tools/make-root.sh" --refresh "$root"
else
  BUILD="$build" "$source_dir/tools/make-root.sh" "$root"
fi
config="$root/NandFlash/Development.cfg"
if ! grep -q '^UdpHostIp=' "$config" 2>/dev/null; then
  printf 'UdpHostIp=127.0.0.2\r\n' >> "$config"
fi

# The simulator tells the panel that it speaks UDP (the panel's first model talks over a serial
# line); it asks until the panel answers.
sim_script="$(mktemp)"
trap 'rm -f "$sim_script"' EXIT
for _ in 1 2 3 4 5; do echo "request Z_GENERATION:1"; done > "$sim_script"

"$build/tools/scanner-sim/scanner-sim" --udp --bind 127.0.0.2 --peer 127.0.0.1 --script "$sim_script" --stay \
  --quiet --transcript "$root/scanner-sim.txt" >/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$sim_script"' EXIT

status=0
BRINDLEWICK_UDP_BIND=127.0.0.1 "$root/NandFlash/Brindlewick/Brindlewick.exe" --root "$root" --display sdl "$@" || status=$?
exit "$status"
