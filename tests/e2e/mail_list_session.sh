#!/usr/bin/env bash
# mail_list_session.sh - the real window under Xvfb, used as a person uses
# it: a new mail list is created (and so made current), its insert order set
# to alphabetical, three destinations typed and added through the print
# menu's D item and the mail list menu's add item, the browser used to find
# a record by its letter, tag two records (one by key, one after a click on
# GOTO START) and step on; then the tagged records printed to a file. The
# list file must hold the three records in alphabetical order, the printout
# exactly the two tagged addresses, in file order.
# Usage: mail_list_session.sh PATH/TO/brevix
# Screen predicates are word lists, split into arguments on purpose.
# shellcheck disable=SC2046,SC2086
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

command -v python3 >/dev/null 2>&1 || { echo "skipped: no python3"; exit $E2E_SKIP; }
e2e_begin
# The list, BRX.TMP and the setup file all stay in the scratch directory.
exe=$(e2e_portable_copy "$1") || { echo "FAIL: cannot copy the program"; exit 1; }

# Screen facts, in framebuffer pixels (cells are 7 x 18). Counts were taken
# from the headless screens of the same steps.
YELLOW="#FFFF55" GREY="#AAAAAA" GREEN="#00AA00" RED="#AA0000" BLUE="#0000AA"
# The destination window's interior, one text row each.
dest_row() { echo 336 $((342 + 18 * ($1 - 1))) 615 $((359 + 18 * ($1 - 1))); }
list_menu="e2e_has_at_least 62 145 490 160 $YELLOW 4000"       # mail list menu, item 1 lit
name_prompt="e2e_has_at_least 105 180 450 198 $BLUE 5000"      # new list name entry
print_menu="e2e_has_at_least 360 128 620 142 $YELLOW 2000"     # print menu, item 1 lit
line_entry="e2e_has_at_least 140 163 415 177 $RED 3000"        # address line entry
delete_hint="e2e_has_at_least 120 230 520 250 $RED 5000"       # the erase-address hint
browser="e2e_has_pixel 300 133 $RED"                           # the browser's prompt
untagged="e2e_has_at_least 14 324 230 340 $GREEN 3000"         # record status box
tagged="e2e_has_at_least 14 324 230 340 $RED 3000"
job_window="e2e_has_at_least 105 128 455 141 $GREEN 4000"      # summary or progress title
no_job_window="e2e_has_at_most 105 128 455 141 $GREEN 0"

# Types a destination of two lines: D, DELETE to clear the old address,
# each line waited for in the destination window, Enter on the third.
type_destination() {
  e2e_keys d
  expect "address entry for $1" 3000 $line_entry -- $delete_hint
  e2e_keys Delete
  expect "address erased for $1" 3000 e2e_has_at_most $(dest_row 1) "$YELLOW" 0
  e2e_line "$1"
  expect "line 1 of $1 shown" 3000 e2e_has_at_least $(dest_row 1) "$YELLOW" 50
  e2e_line "$2"
  expect "line 2 of $1 shown" 3000 e2e_has_at_least $(dest_row 2) "$YELLOW" 50
  e2e_keys Return
  expect "main menu after entering $1" 3000 $(e2e_main_on 1)
}

e2e_start_app "$exe" USER "--lpt1=$E2E_DIR/out.pcl" || exit 1
e2e_pass_welcome || exit 1
expect "main menu after the welcome screen" 10000 $(e2e_main_on 1)

# A new list FRIENDS: item 5, the name, its notice, and back on item M.
e2e_keys m
expect "mail list menu" 3000 $list_menu
e2e_keys 5
expect "new list name entry" 3000 $name_prompt
e2e_line FRIENDS
expect "main menu after creating the list" 6000 $(e2e_main_on 4)
[ -f "$E2E_DIR/FRIENDS.ML" ] || fail "FRIENDS.ML not created"

# New addresses go in alphabetically.
e2e_keys m
expect "mail list menu for the insert order" 3000 $list_menu
e2e_keys 7
expect "main menu after choosing the order" 3000 $(e2e_main_on 4)

# Three addresses out of order: two through the print menu's D item
# (add, do not print), the third through the mail list menu's item 1.
type_destination "MARY MIDDLE" "2 SECOND ST"
e2e_keys p
expect "print menu for MARY" 3000 $print_menu
e2e_keys d
expect "main menu after adding MARY" 3000 $(e2e_main_on 3)
type_destination "ZOE LAST" "3 THIRD ST"
e2e_keys p
expect "print menu for ZOE" 3000 $print_menu
e2e_keys d
expect "main menu after adding ZOE" 3000 $(e2e_main_on 3)
type_destination "ADAM FIRST" "1 FIRST ST"
e2e_keys m
expect "mail list menu for ADAM" 3000 $list_menu
e2e_keys 1
expect "main menu after adding ADAM" 3000 $(e2e_main_on 4)

# The browser opens on record 1, untagged.
e2e_keys m
expect "mail list menu for the browser" 3000 $list_menu
e2e_keys 2
expect "browser on record 1" 5000 $browser -- $untagged
first_ink=$(e2e_count_fb "$E2E_DIR/screen.miff" $(dest_row 1) "$YELLOW")
not_first() { [ "$(e2e_count_fb "$1" $(dest_row 1) "$YELLOW")" -ne "$first_ink" ]; }
is_first() { [ "$(e2e_count_fb "$1" $(dest_row 1) "$YELLOW")" -eq "$first_ink" ]; }

e2e_keys l  # the letter search (last names, the default) finds ZOE LAST, record 3
expect "letter L moves off record 1" 3000 $browser -- not_first -- $untagged
e2e_keys Tab
expect "record 3 tagged" 3000 $browser -- $tagged
e2e_mouse_to 216 196  # the GOTO START button
xdotool click 1
expect "GOTO START shows record 1" 3000 $browser -- is_first -- $untagged
e2e_keys Tab
expect "record 1 tagged" 3000 $browser -- is_first -- $tagged
e2e_keys Down
expect "record 2, untagged" 3000 $browser -- not_first -- $untagged
e2e_keys Escape
expect "main menu after the browser" 5000 $(e2e_main_on 4)

# Print the tagged records: the summary, Y, two envelopes one after the
# other (a file takes them without the hand-feed pause), then the main menu
# again.
e2e_keys p
expect "print menu for the tagged job" 3000 $print_menu
e2e_keys t
expect "summary of the tagged job" 3000 $job_window
e2e_keys y
for ((i = 0; i < 400; i++)); do
  grep -q "ZOE LAST" "$E2E_DIR/out.pcl" 2>/dev/null && break
  sleep 0.05
done
grep -q "ZOE LAST" "$E2E_DIR/out.pcl" 2>/dev/null || fail "second tagged record never printed"
expect "main menu after the job" 15000 $no_job_window -- $(e2e_main_on 3)
e2e_keys q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"

python3 - "$E2E_DIR" <<'PY' || fail "list file or printout not as expected"
import sys
d = sys.argv[1]
lst = open(d + "/FRIENDS.ML", "rb").read()
# Two separators from creating the list, two more before the first record
# appended to it; the others were inserted in front of a greater first line.
want = (b"*\r\n*\r\n*\r\n*\r\nADAM FIRST\r\n1 FIRST ST\r\n*\r\n*\r\nMARY MIDDLE\r\n2 SECOND ST"
        b"\r\n*\r\n*\r\nZOE LAST\r\n3 THIRD ST")
if lst != want:
    sys.exit("FRIENDS.ML: %r" % lst)
pcl = open(d + "/out.pcl", "rb").read()
for text, n in ((b"ADAM FIRST", 1), (b"1 FIRST ST", 1), (b"ZOE LAST", 1), (b"3 THIRD ST", 1),
                (b"MARY MIDDLE", 0), (b"2 SECOND ST", 0), (b"RETURN ADDRESS 1", 2)):
    if pcl.count(text) != n:
        sys.exit("printout holds %r %d times, not %d" % (text, pcl.count(text), n))
if not pcl.index(b"ADAM FIRST") < pcl.index(b"1 FIRST ST") < pcl.index(b"ZOE LAST") < pcl.index(b"3 THIRD ST"):
    sys.exit("tagged records not printed in file order")
PY
echo "PASS"
