# lib.sh - helpers for driving the real brevix window under Xvfb: a private X
# server on a free display, the program's window, pixels of the 640 x 480
# picture read back through the window's scaling, keys sent with xdotool.
# Sourced by the end-to-end tests and the window measurements.

E2E_SKIP=77  # ctest's "skipped" code when a tool is missing

e2e_require_tools() {
  local t
  for t in Xvfb xdotool import identify; do
    command -v "$t" >/dev/null 2>&1 || { echo "skipped: $t not installed"; exit $E2E_SKIP; }
  done
}

# The start every test makes: the tools checked (skipped without them), a
# private X server, and at exit the program, the server and the scratch
# directory gone. A test with more of its own to stop sets E2E_AT_EXIT to a
# command first; it runs before the rest is cleaned up.
e2e_begin() {
  e2e_require_tools
  trap e2e_at_exit EXIT
  e2e_start_xvfb || exit 1
}

e2e_at_exit() {
  [ -n "${E2E_AT_EXIT:-}" ] && $E2E_AT_EXIT
  e2e_cleanup
}

# A failed step: what failed and the program's standard error; with
# E2E_KEEP=FILE.png the last screen waited for is kept there. Exits 1.
fail() {
  echo "FAIL: $*"
  cat "$E2E_DIR/app.err" 2>/dev/null
  [ -n "${E2E_KEEP:-}" ] && convert "$E2E_DIR/screen.miff" "$E2E_KEEP" 2>/dev/null
  exit 1
}

# Waits up to $2 ms for a screen on which the predicates after them hold (as
# for e2e_wait_screen); fails with $1 when none comes.
expect() {
  local what=$1 ms=$2
  shift 2
  e2e_wait_screen "$ms" "$@" || fail "$what"
}

# Starts Xvfb on a display it picks itself (no race with parallel tests) and
# exports DISPLAY. The server is stopped by e2e_cleanup.
e2e_start_xvfb() {
  local fifo num=""
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brevix-e2e-XXXXXX")
  fifo="$E2E_DIR/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" 2>"$E2E_DIR/xvfb.log" &
  XVFB_PID=$!
  read -r -t 15 num <"$fifo" || true
  [ -n "$num" ] || { echo "Xvfb did not start"; cat "$E2E_DIR/xvfb.log"; return 1; }
  export DISPLAY=":$num"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

e2e_cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
  return 0
}

# Starts the program (path in $1, further arguments after it) in E2E_DIR and
# waits for its window; with USER among the arguments its setup file stays in
# E2E_DIR: APP_PID, WIN_ID, WIN_W, WIN_H.
e2e_start_app() {
  local exe
  exe=$(realpath "$1")
  shift
  (cd "$E2E_DIR" && exec "$exe" "$@") >"$E2E_DIR/app.out" 2>"$E2E_DIR/app.err" &
  APP_PID=$!
  WIN_ID=$(timeout 15 xdotool search --sync --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1)
  [ -n "$WIN_ID" ] || { echo "no window appeared"; cat "$E2E_DIR/app.err"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$WIN_ID")"
  WIN_W=$WIDTH
  WIN_H=$HEIGHT
  xdotool windowfocus --sync "$WIN_ID" 2>/dev/null || xdotool windowfocus "$WIN_ID"
}

# Takes a picture of the window into $1.
e2e_shot() {
  import -window "$WIN_ID" "$1" 2>/dev/null
}

# The colour (#RRGGBB) in picture $1 of the framebuffer pixel ($2, $3): the
# centre of that pixel's block in the scaled, centred 4:3 picture.
e2e_pixel() {
  local file=$1 sx sy
  read -r sx sy < <(e2e_win_point "$2" "$3")
  identify -format "#%[hex:u.p{$sx,$sy}]" "$file" 2>/dev/null | cut -c1-7
}

# How many window pixels of colour $6 (#RRGGBB) picture $1 holds inside the
# framebuffer rectangle ($2, $3)-($4, $5), through the window's scaling.
e2e_count_colour() {
  local file=$1 want=$6 geometry
  geometry=$(awk -v w="$WIN_W" -v h="$WIN_H" -v x1="$2" -v y1="$3" -v x2="$4" -v y2="$5" 'BEGIN {
    s = w / 640; if (h / 480 < s) s = h / 480
    ox = (w - 640 * s) / 2; oy = (h - 480 * s) / 2
    printf "%dx%d+%d+%d\n", (x2 - x1 + 1) * s, (y2 - y1 + 1) * s, ox + x1 * s, oy + y1 * s }')
  # The wanted colour is first marked with one no 16-colour screen shows, so
  # that black and white can be counted like any other.
  convert "$file" -crop "$geometry" +repage -fill "#010203" -opaque "$want" \
    -fill black +opaque "#010203" -fill white -opaque "#010203" \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}

# Waits up to $1 ms until framebuffer pixel ($2, $3) shows colour $4.
e2e_wait_pixel() {
  local limit=$1 x=$2 y=$3 want=$4 start now
  start=$(date +%s%N)
  while :; do
    e2e_shot "$E2E_DIR/wait.png"
    [ "$(e2e_pixel "$E2E_DIR/wait.png" "$x" "$y")" = "$want" ] && return 0
    now=$(date +%s%N)
    [ $(((now - start) / 1000000)) -ge "$limit" ] && return 1
    sleep 0.05
  done
}

# Waits for the welcome screen (its top left square is dark grey) and passes
# it with a key.
e2e_pass_welcome() {
  e2e_wait_pixel 15000 5 5 "#555555" || { echo "no welcome screen"; cat "$E2E_DIR/app.err"; return 1; }
  xdotool key --clearmodifiers space
}

# Main menu items: the first at cell (4, 4); cells are 7 x 18 pixels. A
# pixel inside the blank that starts each item shows only the item's bar.
MENU_ITEM_X=30
menu_item_y() { echo $(((4 + $1 - 1) * 18 + 2)); }

# Predicates (for expect) of the main menu waiting on item $1: its yellow bar
# there, none on a neighbour, and the status panel's lower lines uncovered
# (no menu, entry or message over them).
e2e_main_on() {
  local other=$(($1 == 1 ? 2 : $1 - 1))
  echo e2e_has_pixel $MENU_ITEM_X "$(menu_item_y "$1")" "#FFFF55" \
    -- e2e_has_pixel $MENU_ITEM_X "$(menu_item_y $other)" "#000000" \
    -- e2e_has_at_least 266 150 629 195 "#AAAAAA" 11000
}

# Waits until the main menu is up with item 1 highlighted (items 1 and 2
# differ, 2 and 3 agree); MENU_HIGHLIGHT and MENU_NORMAL get its colours.
e2e_wait_main_menu() {
  local i c1 c2 c3
  for ((i = 0; i < 100; i++)); do
    e2e_shot "$E2E_DIR/menu.png"
    c1=$(e2e_pixel "$E2E_DIR/menu.png" $MENU_ITEM_X "$(menu_item_y 1)")
    c2=$(e2e_pixel "$E2E_DIR/menu.png" $MENU_ITEM_X "$(menu_item_y 2)")
    c3=$(e2e_pixel "$E2E_DIR/menu.png" $MENU_ITEM_X "$(menu_item_y 3)")
    if [ -n "$c1" ] && [ "$c1" != "$c2" ] && [ "$c2" = "$c3" ]; then
      MENU_HIGHLIGHT=$c1
      MENU_NORMAL=$c2
      return 0
    fi
    sleep 0.1
  done
  echo "no main menu with item 1 highlighted ($c1 $c2 $c3)"
  return 1
}

# Waits up to $1 seconds for the program to end; its exit code in APP_RC.
e2e_wait_exit() {
  local i
  for ((i = 0; i < $1 * 20; i++)); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      wait "$APP_PID"
      APP_RC=$?
      APP_PID=""
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# --- session helpers: whole screens waited for, clicks and drags at
# framebuffer pixels, a portable copy of the program.

# The window's scale: how many window pixels one framebuffer pixel takes.
e2e_scale() {
  awk -v w="$WIN_W" -v h="$WIN_H" 'BEGIN { s = w / 640; if (h / 480 < s) s = h / 480; print s }'
}

# How many framebuffer pixels of colour $6 picture $1 holds inside
# ($2, $3)-($4, $5): e2e_count_colour divided by the pixel's area.
e2e_count_fb() {
  local n
  n=$(e2e_count_colour "$@")
  awk -v n="${n:-0}" -v s="$(e2e_scale)" 'BEGIN { printf "%d\n", n / (s * s) }'
}

# Predicates on a picture $1, for e2e_wait_screen.
e2e_has_pixel() { [ "$(e2e_pixel "$1" "$2" "$3")" = "$4" ]; }
e2e_has_at_least() { [ "$(e2e_count_fb "$1" "$2" "$3" "$4" "$5" "$6")" -ge "$7" ]; }
e2e_has_at_most() { [ "$(e2e_count_fb "$1" "$2" "$3" "$4" "$5" "$6")" -le "$7" ]; }

# Whether every predicate holds on picture $1. The predicates follow,
# separated by "--", each a command that takes the picture as its first
# argument: e2e_has_pixel 30 74 "#FFFF55" -- e2e_has_at_most 0 0 9 9 "#AA0000" 0
e2e_screen_holds() {
  local pic=$1 a cmd=()
  shift
  for a in "$@" --; do
    if [ "$a" = "--" ]; then
      if [ ${#cmd[@]} -gt 0 ]; then "${cmd[0]}" "$pic" "${cmd[@]:1}" || return 1; fi
      cmd=()
    else
      cmd+=("$a")
    fi
  done
}

# Waits up to $1 ms until the window shows a screen on which the predicates
# that follow hold (as for e2e_screen_holds). The last picture stays in
# $E2E_DIR/screen.miff (ImageMagick's own format: no compression to wait for).
e2e_wait_screen() {
  local limit=$1 start now
  shift
  start=$(date +%s%N)
  while :; do
    import -window "$WIN_ID" -depth 8 "$E2E_DIR/screen.miff" 2>/dev/null
    e2e_screen_holds "$E2E_DIR/screen.miff" "$@" && return 0
    now=$(date +%s%N)
    [ $(((now - start) / 1000000)) -ge "$limit" ] && return 1
    sleep 0.05
  done
}

# The window position of framebuffer pixel ($1, $2): the centre of its block.
e2e_win_point() {
  awk -v w="$WIN_W" -v h="$WIN_H" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 640; if (h / 480 < s) s = h / 480
    ox = (w - 640 * s) / 2; oy = (h - 480 * s) / 2
    printf "%d %d\n", ox + (x + 0.5) * s, oy + (y + 0.5) * s }'
}

# The pointer to framebuffer pixel ($1, $2), given a moment to arrive.
e2e_mouse_to() {
  local x y
  read -r x y < <(e2e_win_point "$1" "$2")
  xdotool mousemove --window "$WIN_ID" "$x" "$y"
  sleep 0.1
}

# Keys as a person presses them, a short pause after each.
e2e_keys() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.1
  done
}

# Text typed, then Enter.
e2e_line() {
  xdotool type --delay 30 "$1"
  sleep 0.1
  e2e_keys Return
}

# Copies the program $1 and the data files beside it into E2E_DIR, so that
# the copy's program directory (mail lists, BRX.TMP, soft fonts) is the
# scratch directory and nothing is written beside the build. Prints the
# copy's path.
e2e_portable_copy() {
  local exe dir f
  exe=$(realpath "$1")
  dir=$(dirname "$exe")
  cp "$exe" "$E2E_DIR/brevix" || return 1
  for f in "$dir"/BRX.HLP "$dir"/BRX.DOC "$dir"/*.SFL; do
    [ -f "$f" ] && cp "$f" "$E2E_DIR/"
  done
  echo "$E2E_DIR/brevix"
}
