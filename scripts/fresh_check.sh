#!/bin/sh
# Runs the README's two set-up commands as they stand on a bare Debian 12: a minimal debootstrap
# of this machine's own archive (no make, no compiler, no node), the committed checkout copied in
# with git archive, the test command, then the run command without a display, which must end with
# its one-line message. Needs root; installs debootstrap when it is missing.
# Usage: fresh_check.sh [FOLDER]  (default /var/tmp/tutorial-fresh-check; the chroot is made anew
# in FOLDER/root, outside the checkout, since it has the machine's /dev and /proc mounted in it)
set -e
cd "$(dirname "$0")/.."
if [ "$(id -u)" != "0" ]; then
  echo "error: the fresh-machine check makes a chroot and needs root; run it as root (sudo make fresh-check)" >&2
  exit 1
fi
command -v git >/dev/null 2>&1 || { echo "error: the fresh-machine check copies the checkout with git; install git" >&2; exit 1; }
TOP=$(mkdir -p "${1:-/var/tmp/tutorial-fresh-check}" && cd "${1:-/var/tmp/tutorial-fresh-check}" && pwd)
ROOT=$TOP/root
. scripts/archive.sh
machine_archive

if ! command -v debootstrap >/dev/null 2>&1; then
  echo "Installing debootstrap"
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null ||
    { apt-get update -q >/dev/null && env DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null; }
fi

unmount_all() {
  for m in dev/shm dev/pts dev sys proc; do
    if mountpoint -q "$ROOT/$m" 2>/dev/null; then umount -l "$ROOT/$m" || true; fi
  done
}
trap unmount_all EXIT INT TERM
unmount_all
# Never remove a folder that still has the machine's devices mounted in it.
if grep -q " $ROOT/" /proc/mounts; then
  echo "error: $ROOT still has mounts in it (see /proc/mounts); unmount them, then run this again" >&2
  exit 1
fi
rm -rf "$ROOT"

started=$(date +%s)
stamp() { echo "[$(($(date +%s) - started)) s] $*"; }

stamp "debootstrap --variant=minbase $ARCHIVE_SUITE $ARCHIVE_URI into $ROOT"
debootstrap --variant=minbase "$ARCHIVE_SUITE" "$ROOT" "$ARCHIVE_URI" >"$TOP/debootstrap.log" 2>&1 ||
  { tail -20 "$TOP/debootstrap.log" >&2; echo "error: debootstrap failed; the log is $TOP/debootstrap.log" >&2; exit 1; }
# The same binary entries as this machine (updates and security suites included), so that the
# chroot is a fresh machine of the same archive.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  rm -f "$ROOT/etc/apt/sources.list"
  sed 's/^Types:.*/Types: deb/' /etc/apt/sources.list.d/debian.sources >"$ROOT/etc/apt/sources.list.d/debian.sources"
fi
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
# A network may inspect TLS with a certificate authority of its own, which a new machine on it is
# given; the chroot trusts what this machine trusts, as node's extra authorities (npm fetches over
# TLS; apt does not).
HOST_CA=""
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
  mkdir -p "$ROOT/etc/ssl" && cp /etc/ssl/certs/ca-certificates.crt "$ROOT/etc/ssl/fresh-check-host-ca.pem"
  HOST_CA=/etc/ssl/fresh-check-host-ca.pem
fi
mount -t proc proc "$ROOT/proc"
mount -t sysfs sys "$ROOT/sys"
mount --bind /dev "$ROOT/dev"
mount --bind /dev/pts "$ROOT/dev/pts"
mount -t tmpfs -o mode=1777 shm "$ROOT/dev/shm"

mkdir -p "$ROOT/home/tutorial"
git archive HEAD | tar -x -C "$ROOT/home/tutorial"
stamp "checkout $(git rev-parse --short HEAD) copied in; running: sh test.sh"

in_root() {
  chroot "$ROOT" env -i HOME=/root LANG=C.UTF-8 TERM=dumb ${HOST_CA:+NODE_EXTRA_CA_CERTS=$HOST_CA} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin sh -c "cd /home/tutorial && $1"
}
if ! in_root "sh test.sh" >"$TOP/test.log" 2>&1; then
  tail -40 "$TOP/test.log" >&2
  echo "fresh-check: FAILED: sh test.sh on a bare Debian 12; the whole log is $TOP/test.log" >&2
  exit 1
fi
stamp "sh test.sh passed; running: sh run.sh (no display)"

status=0
in_root "sh run.sh" >"$TOP/run.log" 2>&1 || status=$?
last=$(tail -1 "$TOP/run.log")
if [ "$status" != "1" ] || ! printf '%s' "$last" | grep -qi 'display'; then
  tail -20 "$TOP/run.log" >&2
  echo "fresh-check: FAILED: sh run.sh without a display should end with status 1 and its one-line message; it ended with status $status" >&2
  exit 1
fi
stamp "sh run.sh ended with status 1: $last"
echo "fresh-check: passed in $(($(date +%s) - started)) s"
