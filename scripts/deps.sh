#!/bin/sh
# Installs the Debian packages the project needs, if any are missing (and those named as
# arguments, for a check that needs more).
# As root it installs them; with password-less sudo it uses sudo; otherwise it prints the command.
set -e
# make comes first: on a minimal Debian it is missing too. clang and its runtime build the fuzzers;
# libwebp, libvorbis and libpng read and write the game's pictures, sounds and screenshots;
# groff, appstreamcli and desktop-file-validate check the manual page, AppStream file and menu entry.
PACKAGES="make cmake g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev
fonts-nanum nlohmann-json3-dev libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
libwebp-dev libvorbis-dev libpng-dev
groff-base appstream desktop-file-utils $*"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" = "0" ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "error: these packages are missing and this user cannot install them. Run:" >&2
  if command -v sudo >/dev/null 2>&1; then
    echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
  else
    echo "  su -c 'apt-get update && apt-get install -y$missing'" >&2
  fi
  echo "then run this command again." >&2
  exit 1
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
