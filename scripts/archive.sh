# Sourced by the set-up scripts: sets ARCHIVE_URI, ARCHIVE_SUITE and ARCHIVE_KEY to this
# machine's own Debian archive (the first binary entry of the deb822 sources or of the one-line
# list; Debian's own when there is neither). ARCHIVE_SUITE is the release suite itself (bookworm,
# not bookworm-updates); ARCHIVE_KEY may be empty.
machine_archive() {
  ARCHIVE_URI="" ARCHIVE_SUITE="" ARCHIVE_KEY=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    set -- $(awk '
      /^[ \t]*$/ { if (t && u && s) exit; t = u = s = k = ""; next }
      /^Types:/ && / deb( |$)/ { t = 1 }
      /^URIs:/ { u = $2 } /^Suites:/ { s = $2 } /^Signed-By:/ { k = $2 }
      END { if (t && u && s) print u, s, k }' "$f")
    if [ -n "${1:-}" ]; then ARCHIVE_URI=$1 ARCHIVE_SUITE=$2 ARCHIVE_KEY=${3:-}; break; fi
  done
  if [ -z "$ARCHIVE_URI" ] && [ -f /etc/apt/sources.list ]; then
    set -- $(awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      print $i, $(i + 1); exit }' /etc/apt/sources.list)
    ARCHIVE_URI=${1:-} ARCHIVE_SUITE=${2:-}
  fi
  if [ -z "$ARCHIVE_URI" ]; then
    ARCHIVE_URI=http://deb.debian.org/debian
    ARCHIVE_SUITE=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-bookworm}")
  fi
  ARCHIVE_SUITE=${ARCHIVE_SUITE%%-*}
}
