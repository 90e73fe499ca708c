#!/usr/bin/env bash
# label_chooser.sh - the real window under Xvfb: main menu P, print menu L
# opens the label sheet chooser, typing "avery 5163" narrows the list, ENTER
# keeps the product for setup 1 in BRX.CFG, and Q quits with exit code 0.
# Skipped when the label template data (glabels-data) is not installed.
# Usage: label_chooser.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

"$exe" --label-sheets 2>/dev/null | grep -q '^Avery  *5163 ' || { echo "SKIP: no label template data"; exit 77; }
e2e_begin
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1

blue="#0000AA"
e2e_wait_main_menu || fail "no main menu"
xdotool key --clearmodifiers p
sleep 0.3
xdotool key --clearmodifiers l
# The highlighted first row of the list: a blue bar right of its text.
e2e_wait_pixel 5000 408 88 "$blue" || fail "no chooser"
e2e_shot "$E2E_DIR/all.png"
before=$(e2e_count_colour "$E2E_DIR/all.png" 20 101 400 114 "#000000")
[ "${before:-0}" -gt 50 ] || fail "no second product listed ($before)"
xdotool type --delay 30 "avery 5163"
sleep 0.5
e2e_shot "$E2E_DIR/chooser.png"
# One product left: no text in the second row.
after=$(e2e_count_colour "$E2E_DIR/chooser.png" 20 101 400 114 "#000000")
[ "${after:-1}" -eq 0 ] || fail "the search did not narrow the list ($after)"
echo "second row: $before ink pixels before the search, $after after"
xdotool key --clearmodifiers Return
sleep 0.5
xdotool key --clearmodifiers q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
grep -q '^slot\.1\.label_sheet = Avery 5163' "$E2E_DIR/BRX.CFG" || fail "the choice is not in BRX.CFG"
echo "PASS"
