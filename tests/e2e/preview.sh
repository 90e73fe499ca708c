#!/usr/bin/env bash
# preview.sh - the real window under Xvfb: main menu P, print menu V shows
# the envelope preview (the desk blue beside the sheet, the envelope's edge
# in red, the destination address in ink), ESC takes it away again, nothing
# is printed, and Q quits with exit code 0. A picture of the preview is left
# in /tmp/preview.png.
# Usage: preview.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

e2e_begin
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1

blue="#0000AA"
red="#AA0000"
black="#000000"
e2e_wait_main_menu || fail "no main menu"
xdotool key --clearmodifiers p
sleep 0.3
xdotool key --clearmodifiers v
# The default envelope (#10, centre feed) on a letter page scaled to 480
# rows: against the paper's right edge, its left edge at x 94 (450 dots from
# the paper's edge), top at y 123, bottom at y 355.
e2e_wait_pixel 5000 2 240 "$blue" || fail "no preview: the desk beside the sheet is not blue"
e2e_shot "$E2E_DIR/preview.png"
cp "$E2E_DIR/preview.png" /tmp/preview.png 2>/dev/null || true
for p in "94 240" "300 123" "300 355"; do
  # shellcheck disable=SC2086
  [ "$(e2e_pixel "$E2E_DIR/preview.png" $p)" = "$red" ] || fail "no envelope edge at $p"
done
[ "$(e2e_pixel "$E2E_DIR/preview.png" 200 200)" = "#FFFFFF" ] || fail "no paper inside the envelope"
ink=$(e2e_count_colour "$E2E_DIR/preview.png" 333 232 500 270 "$black")
[ "${ink:-0}" -gt 200 ] || fail "no ink where the destination address lies ($ink)"
echo "preview: edge and address present, $ink window pixels of ink in the address"

xdotool key --clearmodifiers Escape
sleep 0.3
e2e_shot "$E2E_DIR/after.png"
[ "$(e2e_pixel "$E2E_DIR/after.png" 2 240)" != "$blue" ] || fail "the preview stayed after ESC"
xdotool key --clearmodifiers q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
[ ! -e "$E2E_DIR/LPT1.PCL" ] || fail "the preview sent bytes to LPT1"
echo "PASS"
