#!/usr/bin/env bash
# Lays the storage root that the build made (<build>/root/) into DIR: the shipped theme,
# languages, images, fonts and installation files, and the programs under their panel names once
# they are built.
#
#     tools/make-root.sh [--refresh] DIR
#
# Without --refresh DIR must not hold a root yet. With --refresh only shipped files are replaced:
# the installation's own "Settings.txt" and "Development.cfg" stay, and so does every file that
# the system makes (data files, users, logs, ".system").
#
# The build folder is $BUILD (default: build in the source tree).
set -euo pipefail

usage() {
  echo "usage: $0 [--refresh] DIR" >&2
  exit 2
}

refresh=0
target=""
for arg in "$@"; do
  case "$arg" in
    --refresh) refresh=1 ;;
    -*) usage ;;
    *) [ -z "$target" ] || usage; target="$arg" ;;
  esac
done
[ -n "$target" ] || usage

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$source_dir/build}"
case "$build" in /*) ;; *) build="$source_dir/$build" ;; esac
built="$build/root"
if [ ! -d "$built/NandFlash/Brindlewick" ]; then
  echo "$0: no built root in $built (build the project first)" >&2
  exit 1
fi

if [ "$refresh" -eq 0 ] && [ -e "$target/NandFlash" ]; then
  echo "$0: $target already holds a root; use --refresh to update its shipped files" >&2
  exit 1
fi
mkdir -p "$target"

# The installation's own files, kept by a refresh when the installation has them.
excludes=()
if [ "$refresh" -eq 1 ]; then
  for kept in "NandFlash/Brindlewick/Settings.txt" "NandFlash/Development.cfg"; do
    if [ -e "$target/$kept" ]; then
      excludes+=("--exclude=./$kept")
    fi
  done
fi

# Copies a file through a temporary name beside the target, so that it is never half written.
lay() {
  local from="$1" to="$2"
  mkdir -p "$(dirname "$to")"
  cp -p "$from" "$to.new-$$"
  mv -f "$to.new-$$" "$to"
}

# The shipped files in one pass; files that only the installation has are not touched.
(cd "$built" && tar -cf - "${excludes[@]}" .) | (cd "$target" && tar -xf - --no-same-owner)

# The programs, under their panel names.
program() {
  local name="$1" found=""
  for candidate in "$build/app/$name" "$build/$name"; do
    if [ -x "$candidate" ] && [ -f "$candidate" ]; then
      found="$candidate"
      break
    fi
  done
  echo "$found"
}
brindlewick="$(program Brindlewick)"
updater="$(program Updater)"
if [ -n "$brindlewick" ]; then
  lay "$brindlewick" "$target/NandFlash/Brindlewick/Brindlewick.exe"
fi
if [ -n "$updater" ]; then
  lay "$updater" "$target/NandFlash/Brindlewick/Updater.exe"
  lay "$updater" "$target/Windows/Updater.exe"
fi
