#!/bin/sh
# Builds everything and runs every test headless, plain, under the sanitizers and fuzzed, on a
# fresh Debian 12 too: installs the packages that are missing (make included), then `make test`.
set -e
cd "$(dirname "$0")"
sh scripts/deps.sh
exec make test
