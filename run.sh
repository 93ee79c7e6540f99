#!/bin/sh
# Builds the tutorial and opens its window, on a fresh Debian 12 too: installs the packages that
# are missing (make and the compiler included), builds the program (not the tests), then runs it
# with the options given, as in `sh run.sh --mute`.
set -e
cd "$(dirname "$0")"
sh scripts/deps.sh
make program
exec ./build/tutorial "$@"
