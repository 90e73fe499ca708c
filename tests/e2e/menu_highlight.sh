#!/usr/bin/env bash
# menu_highlight.sh - the real window under Xvfb: past the welcome screen the
# main menu comes up with
# item 1 highlighted, Down moves the highlight to item 2 (a key typed through
# the X server, as a person types), and Q quits with exit code 0.
# Usage: menu_highlight.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

e2e_require_tools
trap e2e_cleanup EXIT
e2e_start_xvfb || exit 1
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1

# Main menu items: first item at cell (4, 4); cells are 7 x 18 pixels. A
# pixel inside the blank that starts each item shows only the item's bar.
item_x=30
item_y() { echo $(((4 + $1 - 1) * 18 + 2)); }

fail() { echo "FAIL: $*"; cat "$E2E_DIR/app.err"; exit 1; }

# The menu is up once items 1 and 2 differ and item 2 looks like item 3.
for ((i = 0; i < 100; i++)); do
  e2e_shot "$E2E_DIR/before.png"
  c1=$(e2e_pixel "$E2E_DIR/before.png" $item_x "$(item_y 1)")
  c2=$(e2e_pixel "$E2E_DIR/before.png" $item_x "$(item_y 2)")
  c3=$(e2e_pixel "$E2E_DIR/before.png" $item_x "$(item_y 3)")
  [ -n "$c1" ] && [ "$c1" != "$c2" ] && [ "$c2" = "$c3" ] && break
  sleep 0.1
done
[ "$c1" != "$c2" ] && [ "$c2" = "$c3" ] || fail "no main menu with item 1 highlighted ($c1 $c2 $c3)"
echo "window ${WIN_W}x${WIN_H}; highlight $c1, normal $c2"

xdotool key --clearmodifiers Down
# Item 2 takes the highlight colour and item 1 turns normal.
e2e_wait_pixel 3000 $item_x "$(item_y 2)" "$c1" || fail "item 2 not highlighted after Down"
e2e_shot "$E2E_DIR/after.png"
[ "$(e2e_pixel "$E2E_DIR/after.png" $item_x "$(item_y 1)")" = "$c2" ] || fail "item 1 still highlighted"

xdotool key --clearmodifiers q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
echo "PASS"
