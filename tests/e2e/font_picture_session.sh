#!/usr/bin/env bash
# font_picture_session.sh - the real window under Xvfb, used as a person uses
# it: a downloadable soft font chosen for the destination's first line (font
# menu item 3, DOWNLOADABLE, a name from the list), a PCX picture made by a
# real tool chosen through MENU TWO X, the envelope printed, the picture
# dragged in the layout editor with the mouse, and the envelope printed
# again. The printout must download the chosen font once under the
# destination first line's ID, define the picture macro once and run it at
# the undragged place first and then moved by the dragged distance in dots.
# Usage: font_picture_session.sh PATH/TO/brevix
# Screen predicates are word lists, split into arguments on purpose.
# shellcheck disable=SC2046,SC2086
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

command -v python3 >/dev/null 2>&1 || { echo "skipped: no python3"; exit $E2E_SKIP; }
e2e_begin
exe=$(e2e_portable_copy "$1") || { echo "FAIL: cannot copy the program"; exit 1; }
[ -f "$E2E_DIR/BRXHB10.SFL" ] || { echo "FAIL: no BRXHB10.SFL beside the program"; exit 1; }

# A 64 x 32 one-plane picture: 8 bytes per line, so 64 dots wide.
if command -v pbmmake >/dev/null 2>&1 && command -v ppmtopcx >/dev/null 2>&1; then
  pbmmake -black 64 32 | ppmtopcx >"$E2E_DIR/LOGO.PCX" 2>/dev/null
else
  convert -size 64x32 xc:black -monochrome "PCX:$E2E_DIR/LOGO.PCX" 2>/dev/null
fi
[ -s "$E2E_DIR/LOGO.PCX" ] || { echo "skipped: no tool made a PCX file"; exit $E2E_SKIP; }

# Waits until the printout holds $1 macro calls (every byte of a job is out
# by its end).
wait_calls() {
  local i n=0
  for ((i = 0; i < 200; i++)); do
    n=$(grep -a -o $'\e&f207Y\e&f2X' "$E2E_DIR/out.pcl" 2>/dev/null | wc -l)
    [ "${n:-0}" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "envelope $1 never printed (${n:-0} macro calls)"
}

# Screen facts, in framebuffer pixels (cells are 7 x 18). Counts were taken
# from the headless screens of the same steps.
YELLOW="#FFFF55" GREY="#AAAAAA" GREEN="#00AA00" BLUE="#0000AA" WHITE="#FFFFFF"
font_item() {  # the font menu's bar on item $1
  echo e2e_has_at_least 95 $((164 + 18 * ($1 - 1))) 470 $((176 + 18 * ($1 - 1))) "$YELLOW" 3000
}
source_menu="e2e_has_at_least 130 255 415 263 $YELLOW 1500"     # DOWNLOADABLE lit
no_source_menu="e2e_has_at_most 130 255 415 263 $YELLOW 600"
chooser="e2e_has_at_least 143 223 620 290 $WHITE 25000"        # the slot's sample box, uncovered
no_chooser="e2e_has_at_most 143 223 620 290 $WHITE 20000"
menu_two="e2e_has_at_least 40 90 230 104 $YELLOW 2000"          # MENU TWO, item S lit
picture_menu="e2e_has_at_least 90 165 410 176 $YELLOW 3000"     # picture menu, item 1 lit
selector="e2e_has_at_least 100 72 460 86 $GREEN 4000"           # the file selector's title
no_selector="e2e_has_at_most 100 72 460 86 $GREEN 2000"
editor="e2e_has_at_least 30 200 600 300 $WHITE 45000"           # the envelope to scale

# The PCX box of the #10 layout editor (d = 48: one pixel is 4.8 dots) and
# the drag: 100 pixels right, 80 down. A new picture starts where it covers
# nothing: at (1000, 50) dots, right of the return address, its box's top
# left corner at (232, 70).
box_x=240 box_y=76 drag_dx=100 drag_dy=80 divisor=48
new_left=332 new_top=150  # the box's top left corner after the drag
outline_at_new="e2e_has_at_most $new_left $new_top $((new_left + 46)) $new_top $WHITE 30"
box_at_new="e2e_has_at_least $((new_left + 2)) $((new_top + 2)) $((new_left + 14)) $((new_top + 12)) $BLUE 10"
no_box_at_new="e2e_has_at_most $((new_left + 2)) $((new_top + 2)) $((new_left + 14)) $((new_top + 12)) $BLUE 0"

e2e_start_app "$exe" USER "--lpt1=$E2E_DIR/out.pcl" || exit 1
e2e_pass_welcome || exit 1
expect "main menu after the welcome screen" 10000 $(e2e_main_on 1)

# Font menu item 3, DOWNLOADABLE, and the first name of the sorted list,
# BRXHB10.SFL (the slot had BRXHB12.SFL).
e2e_keys f
expect "font menu" 3000 $(font_item 1)
e2e_keys 3
expect "font source menu" 3000 $source_menu -- $(font_item 3)
e2e_keys 1
expect "soft font list" 5000 $chooser
e2e_keys Home Return
expect "font menu again on item 3" 5000 $(font_item 3) -- $no_source_menu -- $no_chooser
e2e_keys Escape
expect "main menu after the font menu" 3000 $(e2e_main_on 7)

# MENU TWO, X, item 1, LOGO.PCX; its notice; ESC opens the layout editor,
# and ESC there leaves it without a move.
e2e_keys 2
expect "MENU TWO" 3000 $menu_two
e2e_keys x
expect "picture menu" 3000 $picture_menu
e2e_keys 1
expect "file selector" 3000 $selector
e2e_keys Return
expect "picture menu after the choice" 6000 $picture_menu -- $no_selector
e2e_keys Escape
expect "layout editor after the picture choice" 3000 $editor -- $no_box_at_new
e2e_keys Escape
expect "main menu after the layout editor" 3000 $(e2e_main_on 9)

# The envelope as laid out: P, P.
e2e_keys p p
wait_calls 1
expect "main menu after the first envelope" 5000 $(e2e_main_on 3)

# MENU TWO S: the layout editor again; the PCX box dragged with the mouse.
e2e_keys 2
expect "MENU TWO for the layout editor" 3000 $menu_two
e2e_keys s
expect "layout editor" 3000 $editor
e2e_mouse_to $box_x $box_y
xdotool mousedown 1
sleep 0.3  # the press is seen where it was made before the pointer moves
read -r wx wy < <(e2e_win_point $((box_x + drag_dx)) $((box_y + drag_dy)))
xdotool mousemove --window "$WIN_ID" "$wx" "$wy"
expect "dashed outline at the new place" 3000 $editor -- $outline_at_new
xdotool mouseup 1
expect "PCX box redrawn at the new place" 3000 $editor -- $box_at_new
e2e_keys Escape
expect "main menu after dragging" 3000 $(e2e_main_on 9)

e2e_keys p p
wait_calls 2
expect "main menu after the second envelope" 5000 $(e2e_main_on 3)
e2e_keys q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"

python3 - "$E2E_DIR" $((drag_dx * divisor / 10)) $((drag_dy * divisor / 10)) <<'PY' ||
import re, sys
d, want_dx, want_dy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pcl = open(d + "/out.pcl", "rb").read()
chosen = open(d + "/BRXHB10.SFL", "rb").read()
former = open(d + "/BRXHB12.SFL", "rb").read()
# Font downloads: the ID, then the font header. The second envelope of the
# run downloads nothing again.
ids = [int(m.group(1)) for m in re.finditer(rb"\x1b\*c(\d+)D\x1b\)s\d+W", pcl)]
if ids != [200, 201, 202, 205]:
    sys.exit("font downloads under IDs %s" % ids)
if pcl.count(b"\x1b*c202D" + chosen + b"\x1b*c202D\x1b*c4F") != 1 or pcl.count(chosen) != 1:
    sys.exit("BRXHB10.SFL not downloaded exactly once as font 202")
if former in pcl:
    sys.exit("the slot's former font BRXHB12.SFL was downloaded")
if len(re.findall(rb"\x1b\(202X\x1b\*p\d+x\d+YQUILLFEATHER STATIONERY CO\.", pcl)) != 2:
    sys.exit("destination first line not printed in font 202")
# The picture macro: defined once, run once per envelope.
if pcl.count(b"\x1b&f207y0X") != 1 or pcl.count(b"\x1b&f1X") != 1:
    sys.exit("picture macro not defined exactly once")
start, end = pcl.index(b"\x1b&f207y0X"), pcl.index(b"\x1b&f1X")
if not start < end or b"\x1b*t300R\x1b*r1A" not in pcl[start:end]:
    sys.exit("picture macro without its raster graphics")
calls = [(int(m.group(1)), int(m.group(2)))
         for m in re.finditer(rb"\x1b\*p(\d+)x(\d+)Y\x1b&f207Y\x1b&f2X", pcl)]
if len(calls) != 2 or min(m.start() for m in re.finditer(rb"\x1b&f207Y", pcl)) < end:
    sys.exit("picture macro calls: %s" % calls)
(x0, y0), (x1, y1) = calls
if (x1 - x0, y1 - y0) != (want_dx, want_dy):
    sys.exit("picture moved by (%d, %d) dots, not (%d, %d)" % (x1 - x0, y1 - y0, want_dx, want_dy))
PY
  fail "printout not as expected"
echo "PASS"
