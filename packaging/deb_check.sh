#!/bin/sh
# Checks of the installed program and of the Debian package.
#
#   sh packaging/deb_check.sh metadata PROGRAM PACKAGING_DIR
#       the manual page names every option PROGRAM --help lists; the menu entry and the AppStream
#       file (PACKAGING_DIR, as the build configured it) are valid
#   sh packaging/deb_check.sh installed BUILD_DIR
#       `cmake --install` into a scratch DESTDIR under another prefix, then the program runs from
#       there, from another working folder, and finds the installed data
#   sh packaging/deb_check.sh package DEB
#       the package's fields and files, lintian (when installed), and the program unpacked into a
#       scratch root runs headless from another working folder with the package's data
#
# Each check prints "ok NAME" or "FAIL NAME: why" (a skipped one "skip NAME: why"); the exit
# status is 1 if any failed.
set -u
PACKAGE=card-duel-tutorial
HERE=$(cd "$(dirname "$0")" && pwd)
failed=0
ok() { echo "ok $1"; }
fail() { echo "FAIL $1: $2"; failed=1; }
skip() { echo "skip $1: $2"; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/$PACKAGE-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Plays the title headless with the program at $1 from an empty working folder: the title shows,
# a touch moves the game on, and the screenshot is written there.
run_headless() {
    program=$1 name=$2
    work="$scratch/work-$name"
    mkdir -p "$work"
    cat >"$work/check.txt" <<'EOF'
{"cmd":"wait","until":{"node_active":"imgTitleBackground"},"max_frames":300}
{"cmd":"step","frames":40}
{"cmd":"screenshot","path":"title.png"}
{"cmd":"tap","x":360,"y":640}
{"cmd":"wait","until":{"state":1},"max_frames":300}
EOF
    if ! (cd "$work" && "$program" --headless --mute --script check.txt >answers.txt 2>errors.txt); then
        fail "$name" "$program exited with status $?: $(cat "$work/errors.txt")"
    elif grep -q '"ok":false' "$work/answers.txt"; then
        fail "$name" "a command failed: $(grep '"ok":false' "$work/answers.txt" | head -1)"
    elif [ ! -s "$work/title.png" ]; then
        fail "$name" "no screenshot of the title in the working folder"
    else
        ok "$name"
    fi
}

# The program with its data folder gone says where it looked ($2, the installed data) and fails.
run_without_data() {
    program=$1 data=$2 name=$3
    moved="$data.moved"
    mv "$data" "$moved"
    out=$(cd "$scratch" && "$program" --headless --frames 1 2>&1)
    status=$?
    mv "$moved" "$data"
    case "$out" in
    *"cannot find the game data"*"$data"*)
        if [ "$status" -eq 1 ]; then ok "$name"; else fail "$name" "status $status"; fi ;;
    *) fail "$name" "status $status, said: $out" ;;
    esac
}

check_metadata() {
    program=$1 dir=$2
    options=$("$program" --help | sed -n 's/^ *\(--[a-z-]*\).*/\1/p')
    missing=
    for o in $options; do
        pattern=$(printf '%s' "$o" | sed 's/-/\\\\-/g')
        grep -q -- "^\.[BI]*R* *$pattern\b" "$HERE/$PACKAGE.6" || missing="$missing $o"
    done
    if [ -z "$options" ]; then fail "the manual page names every option" "$program --help lists none"
    elif [ -n "$missing" ]; then fail "the manual page names every option" "missing:$missing"
    else ok "the manual page names every option"; fi

    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$HERE/$PACKAGE.6" 2>&1)
    if [ -n "$warnings" ]; then fail "the manual page formats without warnings" "$warnings"
    else ok "the manual page formats without warnings"; fi

    desktop="$HERE/$PACKAGE.desktop"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then ok "the menu entry is valid"
        else fail "the menu entry is valid" "$out"; fi
    else
        skip "desktop-file-validate" "not installed (Debian's desktop-file-utils); the entry's keys are checked below"
    fi
    missing=
    for key in 'Type=Application' 'Name=' 'Name\[ko\]=' "Exec=$PACKAGE\$" "Icon=$PACKAGE\$" 'Categories=.*Game;'; do
        grep -q "^$key" "$desktop" || missing="$missing $key"
    done
    if [ -n "$missing" ]; then fail "the menu entry has its keys" "missing:$missing"
    else ok "the menu entry has its keys"; fi

    if command -v appstreamcli >/dev/null 2>&1; then
        # Errors fail; the warnings that remain are printed (the id is not a reverse domain name:
        # the project has no domain of its own to name it by).
        out=$(appstreamcli validate --no-net "$dir/$PACKAGE.metainfo.xml" 2>&1)
        if printf '%s\n' "$out" | grep -q '^E:'; then
            fail "the AppStream file is valid" "$out"
        else
            ok "the AppStream file is valid"
            printf '%s\n' "$out" | grep '^W:' | sed 's/^/  appstream: /'
        fi
    else
        skip "the AppStream file is valid" "appstreamcli is not installed"
    fi
}

check_installed() {
    build=$1
    root="$scratch/root"
    prefix=/opt/$PACKAGE
    if ! DESTDIR="$root" cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" 2>&1; then
        fail "cmake --install" "$(tail -5 "$scratch/install.log")"
        return
    fi
    ok "cmake --install into DESTDIR=$root, prefix $prefix"
    run_headless "$root$prefix/games/$PACKAGE" "the program installed under another prefix plays from another folder"
    run_without_data "$root$prefix/games/$PACKAGE" "$root$prefix/share/$PACKAGE" \
        "the installed program without its data says where it looked"
}

check_package() {
    deb=$1
    if [ ! -f "$deb" ]; then
        fail "the package" "$deb is missing (make deb)"
        return
    fi
    field() { dpkg-deb --field "$deb" "$1"; }
    if [ "$(field Package)" = "$PACKAGE" ] && [ "$(field Section)" = games ]; then ok "the package's name and section"
    else fail "the package's name and section" "$(field Package) in $(field Section)"; fi
    depends=$(field Depends)
    case "$depends" in
    *libsdl2-2.0-0*libsdl2-image*|*libsdl2-image*libsdl2-2.0-0*)
        case "$depends" in
        *fonts-nanum*) ok "the dependencies come from the linked libraries, and the font" ;;
        *) fail "the dependencies come from the linked libraries, and the font" "no fonts-nanum in: $depends" ;;
        esac ;;
    *) fail "the dependencies come from the linked libraries, and the font" "Depends: $depends" ;;
    esac

    dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files"
    missing=
    for f in /usr/games/$PACKAGE /usr/share/applications/$PACKAGE.desktop /usr/share/metainfo/$PACKAGE.metainfo.xml \
             /usr/share/man/man6/$PACKAGE.6.gz /usr/share/doc/$PACKAGE/copyright /usr/share/doc/$PACKAGE/changelog.gz \
             /usr/share/$PACKAGE/scene/scene.json /usr/share/$PACKAGE/art/bg_title.webp /usr/share/$PACKAGE/sound/ \
             /usr/share/$PACKAGE/manifest.json; do
        grep -qx "$f" "$scratch/files" || missing="$missing $f"
    done
    for n in 16 24 32 48 64 128 192 256 512; do
        grep -qx "/usr/share/icons/hicolor/${n}x$n/apps/$PACKAGE.png" "$scratch/files" || missing="$missing icon-$n"
    done
    stray=$(grep -E '\.stamp$|/build|/tests?/' "$scratch/files")
    if [ -n "$missing" ]; then fail "dpkg-deb lists the expected files" "missing:$missing"
    elif [ -n "$stray" ]; then fail "dpkg-deb lists the expected files" "files that do not belong: $stray"
    else ok "dpkg-deb lists the expected files"; fi

    if command -v lintian >/dev/null 2>&1; then
        lintian --info --display-info "$deb" >"$scratch/lintian.txt" 2>&1
        if grep -q '^E:' "$scratch/lintian.txt"; then
            fail "lintian reports no errors" "$(grep '^E:' "$scratch/lintian.txt")"
        else
            ok "lintian reports no errors"
        fi
        grep -E '^(W|I):' "$scratch/lintian.txt" | sed 's/^/  lintian: /'
    else
        skip "lintian reports no errors" "lintian is not installed (apt-get install lintian, then make deb-check again)"
    fi

    root="$scratch/unpacked"
    dpkg-deb -x "$deb" "$root"
    if file_type=$(file -b "$root/usr/games/$PACKAGE" 2>/dev/null); then
        case "$file_type" in
        *"not stripped"*) fail "the packaged program is stripped" "$file_type" ;;
        *) ok "the packaged program is stripped" ;;
        esac
    fi
    run_headless "$root/usr/games/$PACKAGE" "the unpacked program plays from another folder with the package's data"
    run_without_data "$root/usr/games/$PACKAGE" "$root/usr/share/$PACKAGE" \
        "the unpacked program without its data says where it looked"
}

usage() {
    echo "usage: deb_check.sh metadata PROGRAM PACKAGING_DIR | installed BUILD_DIR | package DEB" >&2
    exit 2
}
case "${1:-}:$#" in
metadata:3) check_metadata "$2" "$3" ;;
installed:2) check_installed "$2" ;;
package:2) check_package "$2" ;;
*) usage ;;
esac
[ "$failed" -eq 0 ] && echo "all checks passed"
exit "$failed"
