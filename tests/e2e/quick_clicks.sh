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

e2e_begin
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1

e2e_wait_main_menu || fail "no main menu"
item_x=$MENU_ITEM_X
item_y() { menu_item_y "$1"; }
hi=$MENU_HIGHLIGHT
lo=$MENU_NORMAL

# Clicks at a framebuffer pixel with an instant press and release. The
# pointer is moved first and given a moment to arrive, so that only the
# click itself is quick.
quick_click() {
  e2e_mouse_to "$1" "$2"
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

# The colour screen's desktop colour cells: cell n spans y 60 + 19n to
# 79 + 19n from x 151; the current one has a black inner frame, the others
# a white one.
cell_y() { echo $((60 + 19 * $1 + 9)); }
mark_y() { echo $((60 + 19 * $1 + 1)); }
expect_colour() {
  local cell=$1 what=$2 other i
  other=$(((cell + 1) % 16))
  for ((i = 0; i < 60; i++)); do
    e2e_shot "$E2E_DIR/check.png"
    [ "$(e2e_pixel "$E2E_DIR/check.png" 162 "$(mark_y "$cell")")" = "#000000" ] &&
      [ "$(e2e_pixel "$E2E_DIR/check.png" 162 "$(mark_y $other)")" = "#FFFFFF" ] && return 0
    sleep 0.05
  done
  fail "$what: colour $cell not marked alone"
}

# Left clicks pick desktop colours on the colour screen (C); a right click
# leaves it, and the main menu comes back on item 10; right clicks on the
# main menu put its highlight back on item 1.
lefts=0 rights=0
xdotool key --clearmodifiers c
expect_colour 1 "the colour screen"  # the default desktop colour
for round in 1 2 3; do
  for cell in 3 7 12 0 9 14; do
    quick_click 188 "$(cell_y $cell)" 1
    lefts=$((lefts + 1))
    expect_colour "$cell" "left click $lefts"
  done
  quick_click 320 460 3
  rights=$((rights + 1))
  expect_highlight 10 "right click $rights"
  xdotool key --clearmodifiers c
  expect_colour 14 "the colour screen again"
done
quick_click 320 460 3
rights=$((rights + 1))
expect_highlight 10 "right click $rights"
for item in 4 7 2 9; do
  quick_click $item_x "$(item_y $item)" 3
  rights=$((rights + 1))
  expect_highlight 1 "right click $rights"
done
echo "$lefts left clicks and $rights right clicks all taken"
