#!/usr/bin/env bash
# debian_package.sh - builds the Debian package from a build tree, unpacks it
# into a scratch root and checks it as installed: the program runs, seeds the
# user's data directory from /usr/share/brevix and prints; the desktop entry
# validates; lintian finds no errors; the manual pages format without
# warnings; nothing in the package runs at install or removal time.
#   debian_package.sh BUILD_DIR VERSION [CPACK]
# Exits 77 (skipped) when the Debian tools it needs are missing.
set -euo pipefail
build=$1
version=$2
cpack=${3:-cpack}

for tool in "$cpack" dpkg-deb dpkg-shlibdeps lintian desktop-file-validate man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brevix-deb.XXXXXX")
xvfb="" app=""
trap 'for pid in $app $xvfb; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# -- build the package into the scratch directory, not the build tree
"$cpack" -G DEB -B "$scratch/pkg" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb="$scratch/pkg/brevix_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch/pkg"; fail "no package named $(basename "$deb")"; }

# -- control data: dependencies from the shared libraries, no maintainer scripts
depends=$(dpkg-deb -f "$deb" Depends)
# The spreadsheet libraries too: liborcus and its parser (.xlsx, .ods), libfreexl (.xls).
for lib in libc6 libsdl2 libpng16 liborcus-0.17-0 liborcus-parser-0.17-0 libfreexl1; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
mkdir "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
for script in preinst postinst prerm postrm config; do
  [ ! -e "$scratch/control/$script" ] || fail "the package has a $script script"
done

# -- contents: everything under /usr, each file where the conventions put it
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/brevix usr/bin/softfont_builder \
         usr/share/brevix/BRX.HLP usr/share/brevix/BRX.DOC usr/share/brevix/BRX.ML \
         usr/share/brevix/BRXTB12.SFL usr/share/brevix/BRXTB10.SFL \
         usr/share/brevix/BRXHB12.SFL usr/share/brevix/BRXHB10.SFL \
         usr/share/applications/brevix.desktop \
         usr/share/icons/hicolor/scalable/apps/brevix.svg \
         usr/share/icons/hicolor/48x48/apps/brevix.png \
         usr/share/icons/hicolor/256x256/apps/brevix.png \
         usr/share/man/man1/brevix.1.gz usr/share/man/man1/softfont_builder.1.gz \
         usr/share/doc/brevix/copyright usr/share/doc/brevix/changelog.gz; do
  [ -s "$root/$f" ] || fail "the package lacks /$f"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/brevix.png"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
grep -q "Hershey" "$root/usr/share/doc/brevix/copyright" || fail "copyright lacks the Hershey notice"
for page in brevix softfont_builder; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .* \"Brevix $version\"" ||
    fail "the title of $page.1 does not name version $version"
done
zcat "$root/usr/share/doc/brevix/changelog.gz" | head -1 | grep -qF "brevix ($version)" ||
  fail "the changelog's latest entry is not $version"

# -- the installed program, with a home and data directory of its own
home="$scratch/home"
work="$scratch/work"
mkdir -p "$home" "$work"
run() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" \
          XDG_DATA_HOME="$home/xdg" "$root/usr/bin/brevix" "$@"); }
[ "$(run --version)" = "brevix $version" ] || fail "--version says '$(run --version)'"
# Through a file: grep -q stops reading at its match, and the program's
# further lines would then end it with a broken pipe.
run --help >"$scratch/help.txt"
grep -q -- '--print' "$scratch/help.txt" || fail "--help does not list --print"
run --print --lpt1="$work/out.pcl" 2>"$scratch/print.err" ||
  { cat "$scratch/print.err"; fail "--print failed"; }
[ -s "$work/out.pcl" ] || fail "--print sent nothing"
[ "$(od -An -tx1 -N2 "$work/out.pcl" | tr -d ' ')" = 1b45 ] || fail "the envelope does not start with a printer reset"
data="$home/xdg/brevix"
for f in BRX.HLP BRX.DOC BRX.ML BRXTB12.SFL; do
  cmp -s "$root/usr/share/brevix/$f" "$data/$f" || fail "$f was not seeded into the data directory"
done
[ ! -e "$home/.local" ] || fail "XDG_DATA_HOME was not honoured"
"$root/usr/bin/softfont_builder" --help >/dev/null || fail "softfont_builder --help failed"

# -- desktop entry, manual pages, lintian
desktop-file-validate "$root/usr/share/applications/brevix.desktop" || fail "the desktop entry is invalid"
for page in brevix softfont_builder; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
# -- the menu entry starts the window, as a desktop's application menu does:
# the Exec line run from the user's home with the package's programs first
# on the PATH (where /usr/bin would put them), under a private X server.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/brevix.desktop")
  [ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/displayfd" >/dev/null 2>&1 &
  xvfb=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$scratch/displayfd" ] && break
    sleep 0.05
  done
  display=":$(head -n 1 "$scratch/displayfd")"
  (cd "$home" && env DISPLAY="$display" HOME="$home" XDG_DATA_HOME="$home/xdg" SDL_AUDIODRIVER=dummy \
     PATH="$root/usr/bin:$PATH" sh -c "exec $exec_line") >/dev/null 2>&1 &
  app=$!
  window=$(DISPLAY="$display" timeout 15 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
  kill "$app" 2>/dev/null || true
  kill -9 "$xvfb" 2>/dev/null || true
  wait "$app" "$xvfb" 2>/dev/null || true
  app="" xvfb=""
  [ -n "$window" ] || fail "the menu entry's command opened no window"
fi

# lintian exits non-zero on an error tag or when it cannot check at all.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
echo "package $(basename "$deb") checked"
