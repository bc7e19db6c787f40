#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and those under
# them) from Debian's source packages with the Emscripten toolchain, once, into a cache folder
# outside the build tree, and prints the folder they are installed in (a prefix with include/,
# lib/ and lib/cmake/).
#
# The cache is ${PAIRORA_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/pairora-web}. Its libraries are
# keyed by the versions of the source packages, of Emscripten and of this script, so a new
# version of any of them builds them anew; an unchanged key finds them built and returns at once.
# Source packages come through a private apt folder in the cache, whose "deb-src" entries are
# derived from the machine's own apt sources (the system's apt configuration is not touched).
#
#   scripts/web/libraries.sh            builds when needed, prints the prefix on standard output
#   scripts/web/libraries.sh --key      prints the key only (the apt index is read, nothing built)
#
# Progress goes to standard error. PAIRORA_JOBS sets the build's parallel jobs (default: nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

cache=${PAIRORA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pairora-web}
jobs=${PAIRORA_JOBS:-$(nproc)}
toolchain=${PAIRORA_EMSCRIPTEN_TOOLCHAIN:-/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake}
# Debian's Emscripten finds its JavaScript modules (acorn) among the system's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

say() { echo "web libraries: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

# Debian source package -> the folder of our recipe below. Order matters: each library is built
# after those it uses.
packages=(zlib libpng1.6 libjpeg-turbo freetype harfbuzz libogg libvorbis libsdl2 libsdl2-image
  libsdl2-ttf libsdl2-mixer pugixml)

command -v emcc >/dev/null || fail "emcc is missing (Debian's emscripten; scripts/setup.sh installs it)"
command -v apt-get >/dev/null || fail "apt-get is missing: the libraries come from Debian's source packages"
mkdir -p "$cache"

# --- the private apt folder -----------------------------------------------------------------
apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "APT::Sandbox::User=$(id -un)" -o "Debug::NoLocking=1")

# The machine's binary sources, as source sources: deb822 files get "Types: deb-src", one-line
# files a "deb-src" line for each "deb" line.
derive_sources() {
  local out=$apt_dir/sources.list.d
  rm -rf "$out"
  mkdir -p "$out" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/preferences.d"
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$out/$(basename "$f")"
    n=$((n + 1))
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
      >"$out/$(basename "$f" .list).list" || true
    [[ -s $out/$(basename "$f" .list).list ]] && n=$((n + 1))
  done
  ((n > 0)) || fail "no apt sources on this machine to derive the source packages' entries from"
}

# The index is refreshed once a day; without a network an older one still names the versions.
refresh_index() {
  local stamp=$apt_dir/updated
  if [[ -f $stamp ]] && [[ -z $(find "$stamp" -mmin +1440 2>/dev/null) ]]; then return 0; fi
  derive_sources
  say "reading the index of Debian's source packages"
  if apt-get "${apt_opts[@]}" -qq update >&2; then
    touch "$stamp"
  elif compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
    say "the index could not be refreshed; using the one from $(date -r "$apt_dir/lists" +%F)"
  else
    fail "the index of Debian's source packages could not be read (apt-get update failed)"
  fi
}

# The version apt-get source would fetch: the one its .dsc file is named by.
source_version() {
  local dsc
  dsc=$(apt-get "${apt_opts[@]}" -qq source --print-uris "$1" 2>/dev/null | grep -o "[^/' ]*\.dsc" | head -n1)
  [[ -n $dsc ]] || fail "no source package $1 in the index"
  dsc=${dsc%.dsc}
  dsc=${dsc#*_}
  # The address's form of the version ("2.26.5%2bdfsg-1").
  printf '%b\n' "${dsc//%/\\x}"
}

refresh_index
versions=$(
  for p in "${packages[@]}"; do echo "$p $(source_version "$p")"; done
  echo "emscripten $(emcc -dumpversion 2>/dev/null)"
)
key=$( (echo "$versions"; cat "$0") | sha256sum | cut -c1-16)
if [[ ${1:-} == --key ]]; then
  echo "$key"
  exit 0
fi

prefix=$cache/libs-$key
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi

# One build at a time per cache; a second caller waits for the first and then finds it built.
exec 9>"$cache/.lock"
if ! flock -n 9; then
  say "another build of the libraries runs; waiting for it"
  flock -w 3600 9 || fail "another build of the web libraries holds $cache/.lock for an hour"
fi
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
say "building into $prefix with $jobs jobs:"
say "$(echo "$versions" | tr '\n' ',' | sed 's/,$//; s/,/, /g')"

say "fetching the source packages"
(cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "${packages[@]}" >"$work/fetch.log" 2>&1) ||
  {
    tail -n 20 "$work/fetch.log" >&2
    fail "apt-get source failed (log: $work/fetch.log)"
  }

# The folder a source package unpacked into.
src_of() {
  local d
  d=$(find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)
  [[ -n $d ]] || fail "the source of $1 did not unpack"
  echo "$d"
}

# Configure checks run their test programs on the system's Node.js (Emscripten's size checks
# read the exit code): its own fetch would take the place of Emscripten's loader for files.
# Optimised in the Release flags only: configure checks link without wasm-opt, which keeps
# SDL's hundreds of checks to seconds each.
common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" -Wno-dev)

build() {
  local name=$1 dir=$2
  shift 2
  local t0 log=$work/$name.log
  t0=$(date +%s)
  mkdir -p "$work/build/$name"
  if ! {
    cmake -S "$dir" -B "$work/build/$name" "${common[@]}" "$@" &&
      cmake --build "$work/build/$name" -j "$jobs" &&
      cmake --install "$work/build/$name"
  } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "$name failed to build (log: $log)"
  fi
  say "  $name: $(($(date +%s) - t0)) s"
}

# Debian's zlib source lacks the Windows files its CMake list names: its own configure builds it.
build_zlib() {
  local t0 log=$work/zlib.log dir
  t0=$(date +%s)
  dir=$(src_of zlib)
  if ! (cd "$dir" && CC=emcc AR=emar RANLIB=emranlib ./configure --static --prefix="$prefix" &&
    make -j "$jobs" libz.a && make install) >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "zlib failed to build (log: $log)"
  fi
  say "  zlib: $(($(date +%s) - t0)) s"
}
# Configuring is most of the time (each check links a program with emcc; SDL's several hundred
# checks take minutes), so the chains that do not need one another are built side by side.
chain_text() {
  build_zlib
  build libpng "$(src_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DHAVE_LD_VERSION_SCRIPT=OFF -DZLIB_ROOT="$prefix"
  build freetype "$(src_of freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
  build harfbuzz "$(src_of harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF
}
chain_media() {
  # libjpeg-turbo takes a relative library folder as relative to the current one.
  build libjpeg "$(src_of libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
  build libogg "$(src_of libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  build libvorbis "$(src_of libvorbis)" -DBUILD_TESTING=OFF
  build pugixml "$(src_of pugixml)" -DPUGIXML_BUILD_TESTS=OFF
}
chain_sdl() {
  build SDL2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON
}
side_by_side() {
  local pids=() pid failed=0
  for chain in "$@"; do
    "$chain" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  ((failed == 0)) || fail "a library failed to build (the lines above say which)"
}
side_by_side chain_text chain_media chain_sdl

image_off=()
for f in AVIF BMP GIF JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do image_off+=("-DSDL2IMAGE_$f=OFF"); done
sdl_image() {
  build SDL2_image "$(src_of libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_JPG_SAVE=OFF "${image_off[@]}"
}
sdl_ttf() {
  build SDL2_ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DSDL2TTF_SAMPLES=OFF
}
sdl_mixer() {
  build SDL2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
}
side_by_side sdl_image sdl_ttf sdl_mixer

# nlohmann-json is headers only: the system's copy of the same Debian version serves as it is.
if [[ -d /usr/include/nlohmann ]]; then
  cp -r /usr/include/nlohmann "$prefix/include/"
else
  fail "nlohmann-json's headers are missing (Debian's nlohmann-json3-dev)"
fi

echo "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
# Libraries of older keys are of no further use.
find "$cache" -maxdepth 1 -name 'libs-*' ! -name "libs-$key" -exec rm -rf {} +
say "built in $(($(date +%s) - started)) s"
echo "$prefix"
