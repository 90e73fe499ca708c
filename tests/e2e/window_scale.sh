#!/usr/bin/env bash
# window_scale.sh - the real window on a 3840 x 2160 screen: it opens at four
# times 640 x 480 (2560 x 1920); F11 makes it full screen with the same
# picture at four times, centred, black round it, and the pointer's cursor
# where it was (the same picture: the key reached no screen); F11 again brings the 2560 x 1920 window back. A drag of its
# size snaps to a whole scale, and the size chosen is kept in BRX.CFG for
# the next start: a scale kept, full screen kept, a scale larger than the
# screen holds capped. A small window manager (evilwm) grants full screen
# and the sizes, as a desktop's would.
# Usage: window_scale.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

SCREEN_W=3840
SCREEN_H=2160

# As e2e_start_xvfb, on a screen of this size.
start_large_xvfb() {
  local fifo num=""
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brevix-e2e-XXXXXX")
  fifo="$E2E_DIR/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 ${SCREEN_W}x${SCREEN_H}x24 -nolisten tcp 3>"$fifo" 2>"$E2E_DIR/xvfb.log" &
  XVFB_PID=$!
  read -r -t 15 num <"$fifo" || true
  [ -n "$num" ] || { echo "Xvfb did not start"; cat "$E2E_DIR/xvfb.log"; return 1; }
  export DISPLAY=":$num"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

# Full screen is the window manager's to grant: a small one runs on the
# screen, as a desktop's would.
# A loaded machine's new server may turn the first connection away: a
# window manager that could not connect is started again.
start_window_manager() {
  local i starts=0
  for ((i = 0; i < 200; i++)); do
    if [ -z "${WM_PID:-}" ] || ! kill -0 "$WM_PID" 2>/dev/null; then
      [ $starts -lt 5 ] || break
      starts=$((starts + 1))
      evilwm >>"$E2E_DIR/wm.log" 2>&1 &
      WM_PID=$!
    fi
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.05
  done
  echo "the window manager did not start"
  cat "$E2E_DIR/wm.log"
  return 1
}

# At exit: a drag still going, and the window manager.
stop_window_manager() {
  [ -n "${DRAG_PID:-}" ] && kill "$DRAG_PID" 2>/dev/null && wait "$DRAG_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  return 0
}

e2e_require_tools
for t in evilwm xprop compare; do
  command -v "$t" >/dev/null 2>&1 || { echo "skipped: $t not installed"; exit $E2E_SKIP; }
done
E2E_AT_EXIT=stop_window_manager
trap e2e_at_exit EXIT
start_large_xvfb || exit 1
start_window_manager || exit 1

# The window's size now, into WIN_W and WIN_H.
window_size() {
  eval "$(xdotool getwindowgeometry --shell "$WIN_ID")"
  WIN_W=$WIDTH
  WIN_H=$HEIGHT
}

# Waits up to 5 s for the window to be $1 x $2.
wait_size() {
  local i
  for ((i = 0; i < 50; i++)); do
    window_size
    [ "$WIN_W" = "$1" ] && [ "$WIN_H" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 5 s for BRX.CFG to hold the line $1.
wait_setting() {
  local i
  for ((i = 0; i < 50; i++)); do
    grep -qx "$1" "$E2E_DIR/BRX.CFG" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The pointer to framebuffer pixel ($1, $2) of a picture at scale $3 with its
# corner at ($4, $5) of the window.
pointer_to() {
  xdotool mousemove --window "$WIN_ID" $(($4 + $1 * $3 + $3 / 2)) $(($5 + $2 * $3 + $3 / 2))
  sleep 0.3
}

# How many pixels of picture $1 outside the rectangle $2 x $3 at ($4, $5)
# are not black.
lit_outside() {
  convert "$1" -fill black -draw "rectangle $4,$5 $(($4 + $2 - 1)),$(($5 + $3 - 1))" \
    -fill white +opaque black -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}

# How many pixels differ between the rectangle $3 x $4 at ($5, $6) of
# picture $2 and the whole of picture $1.
differing() {
  convert "$2" -crop "${3}x${4}+${5}+${6}" +repage "$E2E_DIR/crop.png" 2>/dev/null
  compare -metric AE "$1" "$E2E_DIR/crop.png" null: 2>&1 | cut -d' ' -f1
}

# Waits up to 6 s for the rectangle $2 x $3 at ($4, $5) of the window to
# show picture $1, the pointer at framebuffer pixel (600, 300) of a picture
# at scale $6 (4 if not given) there (moved there afresh each time: a window
# that moved under a still pointer hears of no motion). The shot in now.png,
# the count of differing pixels in DIFF.
wait_same_picture() {
  local i scale=${6:-4}
  for ((i = 0; i < 10; i++)); do
    pointer_to 590 290 "$scale" "$4" "$5"
    pointer_to 600 300 "$scale" "$4" "$5"
    e2e_shot "$E2E_DIR/now.png"
    DIFF=$(differing "$1" "$E2E_DIR/now.png" "$2" "$3" "$4" "$5")
    [ "$DIFF" = 0 ] && return 0
  done
  return 1
}

quit_app() {
  xdotool key --clearmodifiers q
  e2e_wait_exit 10 || fail "program did not end after Q"
  [ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
}

# --- First start: no BRX.CFG, the largest scale that fits.
e2e_start_app "$exe" USER || exit 1
echo "opened at ${WIN_W}x${WIN_H}"
[ "$WIN_W" = 2560 ] && [ "$WIN_H" = 1920 ] || fail "opened at ${WIN_W}x${WIN_H}, not 2560x1920"
e2e_pass_welcome || exit 1
e2e_wait_main_menu || fail "no main menu"
# The pointer's cursor is in the picture where the pointer is: comparing
# pictures compares where the pointer lands in them too.
pointer_to 100 400 4 0 0
e2e_shot "$E2E_DIR/elsewhere.png"
pointer_to 590 290 4 0 0
pointer_to 600 300 4 0 0
e2e_shot "$E2E_DIR/window.png"
n=$(differing "$E2E_DIR/window.png" "$E2E_DIR/elsewhere.png" 2560 1920 0 0)
awk -v n="$n" 'BEGIN { exit !(n + 0 > 0) }' || fail "no cursor in the window's picture (differs in '$n')"
[ ! -e "$E2E_DIR/BRX.CFG" ] || ! grep -q '^window\.' "$E2E_DIR/BRX.CFG" ||
  fail "a size stored before the user chose one"

# F11: full screen, the picture at 4x centred, black round it.
xdotool key --clearmodifiers F11
wait_size $SCREEN_W $SCREEN_H || fail "F11: the window is ${WIN_W}x${WIN_H}, not full screen"
echo "full screen at ${WIN_W}x${WIN_H}"
ox=$(((SCREEN_W - 2560) / 2))
oy=$(((SCREEN_H - 1920) / 2))
wait_same_picture "$E2E_DIR/window.png" 2560 1920 $ox $oy ||
  fail "full screen: the centred picture differs from the window's in $DIFF pixels"
n=$(lit_outside "$E2E_DIR/now.png" 2560 1920 $ox $oy)
[ "$n" = 0 ] || fail "full screen: $n pixels lit outside the centred 2560x1920 picture"
wait_setting "window.fullscreen = 1" || fail "full screen not kept in BRX.CFG"
grep -qx "window.scale = 4" "$E2E_DIR/BRX.CFG" || fail "the window's scale not kept with full screen"

# F11 again: the window as it was.
xdotool key --clearmodifiers F11
wait_size 2560 1920 || fail "F11 again: the window is ${WIN_W}x${WIN_H}, not 2560x1920"
echo "back in the window at ${WIN_W}x${WIN_H}"
wait_same_picture "$E2E_DIR/window.png" 2560 1920 0 0 ||
  fail "back in the window: the picture differs in $DIFF pixels"
wait_setting "window.fullscreen = 0" || fail "the window's return not kept in BRX.CFG"

# A drag: sizes keep coming, 1500 x 1000 and a pixel wider in turn, as from
# a hand that drags. Meanwhile the picture is at twice its size (the 4x one
# sampled down), centred at (110, 20) in either size, black round it.
drag() {
  local i
  for ((i = 0; i < 80; i++)); do
    xdotool windowsize "$WIN_ID" $((1500 + i % 2)) 1000
    sleep 0.1
  done
}
convert "$E2E_DIR/window.png" -sample 50% "$E2E_DIR/half.png"
drag &
DRAG_PID=$!
sleep 0.5
wait_same_picture "$E2E_DIR/half.png" 1280 960 110 20 2 ||
  fail "during a drag: no picture at twice the size, centred ($DIFF pixels differ)"
n=$(lit_outside "$E2E_DIR/now.png" 1280 960 110 20)
[ "$n" = 0 ] || fail "during a drag: $n pixels lit outside the centred 1280x960 picture"
echo "during a drag to 1500x1000: the picture at 2x, centred"
wait "$DRAG_PID"
DRAG_PID=""
# Once it settles, the window snaps to twice the size.
wait_size 1280 960 || fail "a drag to 1500x1000 left ${WIN_W}x${WIN_H}, not 1280x960"
echo "dragged to 1500x1000, snapped to ${WIN_W}x${WIN_H}"
wait_setting "window.scale = 2" || fail "the dragged scale not kept in BRX.CFG"
e2e_wait_main_menu || fail "no main menu after the drag"
quit_app
grep -qx "window.scale = 2" "$E2E_DIR/BRX.CFG" || fail "the scale lost at quit"

# --- Next start: the kept scale.
e2e_start_app "$exe" USER || exit 1
echo "kept scale 2: opened at ${WIN_W}x${WIN_H}"
[ "$WIN_W" = 1280 ] && [ "$WIN_H" = 960 ] || fail "with scale 2 kept, opened at ${WIN_W}x${WIN_H}"
e2e_pass_welcome || exit 1
e2e_wait_main_menu || fail "no main menu"
xdotool key --clearmodifiers F11
wait_size $SCREEN_W $SCREEN_H || fail "F11 at 2x: the window is ${WIN_W}x${WIN_H}"
wait_setting "window.fullscreen = 1" || fail "full screen not kept"
quit_app

# --- Full screen kept: the next start is full screen, and F11 gives the
# window at the kept scale.
e2e_start_app "$exe" USER || exit 1
wait_size $SCREEN_W $SCREEN_H || fail "full screen kept, but opened at ${WIN_W}x${WIN_H}"
echo "kept full screen: opened at ${WIN_W}x${WIN_H}"
xdotool key --clearmodifiers F11
wait_size 1280 960 || fail "F11 from a full-screen start: ${WIN_W}x${WIN_H}, not 1280x960"
echo "F11: the window at ${WIN_W}x${WIN_H}"
e2e_pass_welcome || exit 1
e2e_wait_main_menu || fail "no main menu"
quit_app
grep -qx "window.fullscreen = 0" "$E2E_DIR/BRX.CFG" || fail "the window's return not kept"

# --- A kept scale larger than the screen holds is capped.
printf 'window.scale = 9\nwindow.fullscreen = 0\n' >"$E2E_DIR/BRX.CFG"
e2e_start_app "$exe" USER || exit 1
echo "kept scale 9: opened at ${WIN_W}x${WIN_H}"
[ "$WIN_W" = 2560 ] && [ "$WIN_H" = 1920 ] || fail "with scale 9 kept, opened at ${WIN_W}x${WIN_H}"
grep -qx "window.scale = 9" "$E2E_DIR/BRX.CFG" || fail "the kept scale rewritten without a change"
echo "PASS"
