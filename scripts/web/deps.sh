#!/bin/sh
# Installs what the browser build and its test need, if any of it is missing: Debian's
# emscripten, chromium, fonttools, node and npm, and a source entry for Debian's archive so that
# the libraries can be built from Debian's own source packages.
# As root it installs them; with password-less sudo it uses sudo; otherwise it prints the command.
set -e
# dpkg-dev unpacks source packages. node and npm are taken from the machine when it has them
# (Debian's nodejs is not installed over another one); otherwise Debian's: nodejs 18 runs both
# emscripten (12 or later) and the browser test's puppeteer-core (18 or later), npm 9 reads its
# lockfile.
PACKAGES="emscripten chromium python3-fonttools dpkg-dev"
NODE_MAJOR_MIN=18
SOURCES=/etc/apt/sources.list.d/tutorial-web-src.sources

if [ "$(id -u)" = "0" ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  SUDO="none"
fi
run() {
  if [ "$SUDO" = "none" ]; then
    echo "error: the browser build needs root for: $*" >&2
    echo "run it as root (or with sudo) once, then run this command again." >&2
    exit 1
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive "$@"
}

# A deb-src entry for the release suite of the machine's own archive: the libraries' sources,
# nothing more.
. "$(dirname "$0")/../archive.sh"
source_entry() {
  machine_archive
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$ARCHIVE_URI" "$ARCHIVE_SUITE"
  [ -z "$ARCHIVE_KEY" ] || printf 'Signed-By: %s\n' "$ARCHIVE_KEY"
}

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"

updated=""
# Source packages, from one suite of the machine's archive; a machine that has deb-src entries
# already is left as it is.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  entry=$(source_entry)
  if [ "$SUDO" = "none" ]; then run true; fi
  echo "Adding a deb-src entry for the libraries' sources: $SOURCES"
  printf '%s\n' "$entry" | $SUDO tee "$SOURCES" >/dev/null
  run apt-get update -q
  updated=1
fi

if [ -n "$missing" ]; then
  echo "Installing missing packages:$missing"
  [ -n "$updated" ] || run apt-get update -q
  run apt-get install -y -q --no-install-recommends $missing
fi

major=$(node --version 2>/dev/null | sed 's/^v\([0-9]*\).*/\1/')
if [ -z "$major" ] || [ "$major" -lt "$NODE_MAJOR_MIN" ]; then
  echo "error: the browser build and its test need node $NODE_MAJOR_MIN or later; $(command -v node || echo node) is $(node --version 2>/dev/null || echo missing)" >&2
  exit 1
fi
