#!/usr/bin/env bash
# quick_clicks.sh - the real window under Xvfb takes every click, however
# short: xdotool's clicks press and release within a millisecond, as a
# touchpad tap can. Left clicks on main menu items must each move the
# highlight there; a right click leaves the menu, which comes back with
# item 1 highlighted. Every one is checked.
# Usage: quick_clicks.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

e2e_require_tools
trap e2e_cleanup EXIT
e2e_start_xvfb || exit 1
e2e_start_app "$exe" || exit 1

# Main menu items: first item at cell (4, 4); cells are 7 x 18 pixels. A
# pixel inside the blank that starts each item shows only the item's bar.
item_x=30
item_y() { echo $(((4 + $1 - 1) * 18 + 2)); }

fail() { echo "FAIL: $*"; cat "$E2E_DIR/app.err"; exit 1; }

for ((i = 0; i < 100; i++)); do
  e2e_shot "$E2E_DIR/before.png"
  hi=$(e2e_pixel "$E2E_DIR/before.png" $item_x "$(item_y 1)")
  lo=$(e2e_pixel "$E2E_DIR/before.png" $item_x "$(item_y 2)")
  c3=$(e2e_pixel "$E2E_DIR/before.png" $item_x "$(item_y 3)")
  [ -n "$hi" ] && [ "$hi" != "$lo" ] && [ "$lo" = "$c3" ] && break
  sleep 0.1
done
[ "$hi" != "$lo" ] && [ "$lo" = "$c3" ] || fail "no main menu with item 1 highlighted"

# The window's position of framebuffer pixel (x, y), as e2e_pixel finds it.
win_point() {
  awk -v w="$WIN_W" -v h="$WIN_H" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 640; if (h / 480 < s) s = h / 480
    ox = (w - 640 * s) / 2; oy = (h - 480 * s) / 2
    printf "%d %d\n", ox + (x + 0.5) * s, oy + (y + 0.5) * s }'
}

# Clicks at a framebuffer pixel with an instant press and release. The
# pointer is moved first and given a moment to arrive, so that only the
# click itself is quick.
quick_click() {
  local x y
  read -r x y < <(win_point "$1" "$2")
  xdotool mousemove --window "$WIN_ID" "$x" "$y"
  sleep 0.05
  xdotool click "$3"
}

# Waits until item $1 alone shows the highlight (its neighbour does not).
expect_highlight() {
  local item=$1 what=$2 other
  other=$((item == 1 ? 2 : item - 1))
  e2e_wait_pixel 3000 $item_x "$(item_y "$item")" "$hi" || fail "$what: item $item not highlighted"
  e2e_shot "$E2E_DIR/check.png"
  [ "$(e2e_pixel "$E2E_DIR/check.png" $item_x "$(item_y $other)")" = "$lo" ] ||
    fail "$what: item $other still highlighted"
}

# Items 2 to 10 in turn (11 is Quit); after every second one a right click.
lefts=0 rights=0
for round in 1 2; do
  for item in 2 3 4 5 6 7 8 9 10; do
    quick_click $item_x "$(item_y $item)" 1
    lefts=$((lefts + 1))
    expect_highlight "$item" "left click $lefts"
    if ((item % 2 == 1)); then
      # Anywhere will do: the right button leaves the menu wherever it is.
      quick_click 320 400 3
      rights=$((rights + 1))
      expect_highlight 1 "right click $rights"
    fi
  done
done
echo "$lefts left clicks and $rights right clicks all taken"

xdotool key --clearmodifiers q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
echo "PASS"
