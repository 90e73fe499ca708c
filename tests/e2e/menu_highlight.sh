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

e2e_begin
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1

e2e_wait_main_menu || fail "no main menu"
item_x=$MENU_ITEM_X
item_y() { menu_item_y "$1"; }
c1=$MENU_HIGHLIGHT
c2=$MENU_NORMAL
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
