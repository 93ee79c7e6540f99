#!/bin/sh
# Installs what the browser build and its test need, if any of it is missing: Debian's
# emscripten, chromium and fonttools, and a source entry for Debian's archive so that the
# libraries can be built from Debian's own source packages.
# As root it installs them; with password-less sudo it uses sudo; otherwise it prints the command.
set -e
# node comes from the machine (emscripten needs node 12 or later); Debian's nodejs and npm are not
# installed over it. dpkg-dev unpacks source packages.
PACKAGES="emscripten chromium python3-fonttools dpkg-dev"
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

if ! command -v node >/dev/null 2>&1; then
  echo "error: the browser build needs node (12 or later) on the PATH" >&2
  exit 1
fi

updated=""
# Source packages: the same suites as the binary ones.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "Adding a deb-src entry for Debian's archive ($SOURCES)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # The machine's own archive entries, for source packages.
    entry=$(sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  else
    entry="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  fi
  if [ "$SUDO" = "none" ]; then run true; fi
  printf '%s\n' "$entry" | $SUDO tee "$SOURCES" >/dev/null
  run apt-get update -q
  updated=1
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing missing packages:$missing"
[ -n "$updated" ] || run apt-get update -q
run apt-get install -y -q --no-install-recommends $missing
