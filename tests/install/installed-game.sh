#!/usr/bin/env bash
# installed-game.sh stage|deb BUILD_DIR SCRATCH_DIR
#   stage: `cmake --install BUILD_DIR --prefix SCRATCH/prefix`
#   deb:   `cpack -G DEB`, then the package's files unpacked with dpkg-deb into SCRATCH/root
# Either way: the desktop entry and the metainfo validate, every icon size is there, the package
# holds one texture folder and (with PAIRORA_SYSTEM_FONTS) leaves the Nanum faces to the system,
# and the installed game, run headless from there, reaches its title page with the installed
# package and the system's fonts (a copy of the tree without its sound library does not: nothing
# is read from the build tree). The .deb also passes lintian without errors or warnings.
set -euo pipefail
kind=$1 build=$2 scratch=$3 system_fonts=${4:-ON}
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
case "$kind" in
  stage)
    prefix=$scratch/prefix
    cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
    ;;
  deb)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/dist" >"$scratch/cpack.log"
    deb=$(ls "$scratch"/dist/pairora_*_amd64.deb "$scratch"/dist/pairora_*.deb 2>/dev/null | head -n 1)
    [[ -f $deb ]] || fail "cpack made no .deb (see $scratch/cpack.log)"
    [[ $(dpkg-deb --field "$deb" Package) == pairora ]] || fail "package name"
    depends=$(dpkg-deb --field "$deb" Depends)
    for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4; do
      [[ $depends == *"$lib"* ]] || fail ".deb does not depend on $lib: $depends"
    done
    if [[ $system_fonts == ON ]]; then
      [[ $depends == *fonts-nanum* ]] || fail ".deb does not depend on fonts-nanum: $depends"
    fi
    echo "installed size: $(dpkg-deb --field "$deb" Installed-Size) KiB"
    # Errors and warnings fail; the pedantic infos the README lists may stay.
    lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v "^running with root privileges" >"$scratch/lintian.txt" || true
    cat "$scratch/lintian.txt"
    if grep -Eq '^[EW]: ' "$scratch/lintian.txt"; then fail "lintian found errors or warnings in $deb"; fi
    dpkg-deb -x "$deb" "$scratch/root"
    prefix=$scratch/root/usr
    ;;
  *) fail "unknown kind $kind" ;;
esac

app_id=com.lumo.pairora
for f in games/pairora share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/man/man6/pairora.6.gz share/doc/pairora/copyright share/doc/pairora/changelog.gz \
         share/doc/pairora/CHANGELOG.md share/pairora/package/manifest.json \
         share/pairora/package/atf.e/kemi_ui.atf; do
  [[ -f $prefix/$f ]] || fail "$f is not installed"
done
# One texture folder: the one this platform reads.
for f in share/pairora/package/atf.d share/pairora/package/atf.p bin; do
  [[ ! -e $prefix/$f ]] || fail "$f is installed"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$prefix/share/doc/pairora/copyright" || fail "the copyright file is not machine-readable"
zcat "$prefix/share/doc/pairora/changelog.gz" | head -n 1 | grep -Eq '^pairora \([^)]+\) unstable; urgency=' ||
  fail "changelog.gz is not a Debian changelog"
ttfs=$(find "$prefix/share/pairora/package/fonts" -name '*.ttf' | wc -l)
if [[ $system_fonts == ON ]]; then
  ((ttfs == 0)) || fail "the package carries copies of the system's fonts"
else
  ((ttfs == 4)) && [[ -f $prefix/share/pairora/package/fonts/NANUM-LICENSE.txt ]] ||
    fail "the package lacks its own fonts or their licence"
fi
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  # PNG header: width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ $w == "$size" && $h == "$size" ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "metainfo"
grep -q "^Icon=$app_id\$" "$prefix/share/applications/$app_id.desktop" || fail "desktop entry icon"
gzip -t "$prefix/share/man/man6/pairora.6.gz" || fail "man page"
zcat "$prefix/share/man/man6/pairora.6.gz" | grep -q '^\.TH PAIRORA 6' || fail "man page heading"

# The first page opens 2 s after start once fonts and sounds are loaded (from the package).
# run_game PREFIX: the driver's answers after 3 s in $scratch/game.out, its diagnostics in
# $scratch/game.err; returns the game's exit status.
# No deployment settings: guest play, no backend.
settings=$scratch/settings.conf
(umask 077 && : >"$settings")
run_game() {
  local status=0
  printf '%s\n' '{"cmd":"advance","seconds":3}' '{"cmd":"trace"}' |
    env -u PAIRORA_PACKAGE_DIR -u PAIRORA_PARSE_URL -u PAIRORA_PARSE_APP_ID -u PAIRORA_PARSE_REST_KEY \
      SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PAIRORA_SETTINGS="$settings" \
      "$1/games/pairora" --driver --seed 1 >"$scratch/game.out" 2>"$scratch/game.err" || status=$?
  return "$status"
}
status=0
run_game "$prefix" || status=$?
((status == 0)) || { cat "$scratch/game.err" >&2; fail "$prefix/games/pairora exited with status $status"; }
grep -q '"kind":"page","name":"TitlePage"' "$scratch/game.out" ||
  { cat "$scratch/game.err" >&2; fail "the installed game did not open its title page"; }
# Every face found, in the package or on the system.
if grep -q 'fonts:' "$scratch/game.err"; then cat "$scratch/game.err" >&2; fail "the installed game lacks a font"; fi

# The same tree, moved, without its sound library: the game must look for it in the moved tree
# (and not find one elsewhere, such as the build tree), so it opens no page.
moved=$scratch/moved
cp -al "$prefix" "$moved"
rm "$moved/share/pairora/package/sound/sounds"
run_game "$moved" || true
if grep -q '"kind":"page"' "$scratch/game.out"; then
  fail "the moved game without its sound library still opened a page: it read another package"
fi
grep -q "$moved/share/pairora/package" "$scratch/game.err" ||
  { cat "$scratch/game.err" >&2; fail "the moved game did not name its own package as the one lacking sounds"; }

echo "installed game ($kind) ok: $prefix"
