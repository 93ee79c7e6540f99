#!/bin/sh
# Builds the C libraries the browser build links, for WebAssembly, from Debian's source packages,
# once, into a cache folder: SDL2, freetype, SDL2_ttf, SDL2_image, libwebp, libogg, libvorbis,
# zlib and libpng. Usage: libs.sh CACHE_DIR [JOBS]
# A library is built again only when its source package's version changes.
set -e
CACHE=$(mkdir -p "$1" && cd "$1" && pwd)
JOBS=${2:-2}
PREFIX=$CACHE/prefix
mkdir -p "$CACHE/src" "$CACHE/work" "$PREFIX/lib" "$PREFIX/include"
export EM_CACHE="${EM_CACHE:-/usr/share/emscripten/cache}"
# emcc runs node scripts that need Debian's acorn module.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export CFLAGS="-O2 -I$PREFIX/include"
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"
CMAKE_COMMON="-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$PREFIX -DCMAKE_PREFIX_PATH=$PREFIX
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_FIND_ROOT_PATH=$PREFIX"

# The source versions of Debian's package $1 that the deb-src entries list, newest first.
versions_of() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -Vru
}

# The unpacked source of Debian's package $1 in the work folder; prints its folder. Tries the
# listed versions newest first: an archive may list a version that it cannot serve, and a version
# unpacked before is used without fetching it again.
source_of() {
  pkg=$1
  versions=$(versions_of "$pkg")
  if [ -z "$versions" ]; then
    echo "error: no source package $pkg is listed; is there a deb-src entry? (scripts/web/deps.sh adds one)" >&2
    exit 1
  fi
  tried=""
  for version in $versions; do
    dir=$CACHE/work/$pkg-$version
    if [ -f "$dir/.unpacked" ]; then echo "$dir"; return; fi
    rm -rf "$dir" "$CACHE/work/$pkg.tmp"
    mkdir -p "$CACHE/work/$pkg.tmp"
    if (cd "$CACHE/work/$pkg.tmp" && apt-get source -q "$pkg=$version") >"$CACHE/work/$pkg.fetch.log" 2>&1; then
      unpacked=$(find "$CACHE/work/$pkg.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
      mv "$unpacked" "$dir"
      rm -rf "$CACHE/work/$pkg.tmp"
      touch "$dir/.unpacked"
      echo "$dir"
      return
    fi
    echo "note: the source of $pkg $version could not be fetched; trying an older version" >&2
    tried="$tried $version"
  done
  tail -5 "$CACHE/work/$pkg.fetch.log" >&2
  echo "error: no listed source version of $pkg could be fetched (tried:$tried); the last attempt's log is $CACHE/work/$pkg.fetch.log" >&2
  exit 1
}

# Runs "build_$2" in the source of package $1 unless that version was built with revision $3 of
# its recipe (raise it when build_$2 changes). Says which source version each library is built from.
library() {
  pkg=$1 name=$2
  dir=$(source_of "$pkg")
  version="${dir##*/$pkg-} recipe $3"
  stamp=$PREFIX/.$name.version
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    echo "$name: built from $pkg $version"
    return
  fi
  echo "Building $name from $pkg $version for WebAssembly"
  rm -f "$stamp"
  log=$CACHE/work/$name.log
  if ! (cd "$dir" && "build_$name") >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "error: building $name failed; the whole log is $log" >&2
    exit 1
  fi
  echo "$version" >"$stamp"
}

cmake_build() {
  rm -rf embuild
  emcmake cmake -S . -B embuild $CMAKE_COMMON "$@"
  cmake --build embuild -j"$JOBS"
  cmake --install embuild
}

build_zlib() {
  emconfigure ./configure --static --prefix="$PREFIX"
  emmake make -j"$JOBS" libz.a
  emmake make install
}
build_png() {
  cmake_build -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
}
build_sdl2() {
  cmake_build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}
build_freetype() {
  # zlib as the other libraries have it, not a copy of its own.
  cmake_build -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
build_ttf() {
  cmake_build -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -Dfreetype_DIR="$PREFIX/lib/cmake/freetype"
}
build_image() {
  # The built-in PNG reader and writer; no other format is used.
  cmake_build -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
}
build_webp() {
  cmake_build -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
    -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_WEBP_JS=OFF -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF
}
# libogg's CMake set-up cannot read type sizes from WebAssembly test programs: the configure
# scripts instead.
configure_build() {
  # configure runs its test programs in node, which loads this emscripten's output only without
  # its own fetch.
  NODE_OPTIONS=--no-experimental-fetch emconfigure ./configure --prefix="$PREFIX" --disable-shared --enable-static "$@"
  emmake make -j"$JOBS"
  emmake make install
}
build_ogg() {
  configure_build
}
build_vorbis() {
  configure_build --with-ogg="$PREFIX" --disable-oggtest --disable-docs --disable-examples
}

library zlib zlib 1
library libpng1.6 png 1
library libsdl2 sdl2 1
library freetype freetype 2
library libsdl2-ttf ttf 1
library libsdl2-image image 1
library libwebp webp 1
library libogg ogg 1
library libvorbis vorbis 1
