#!/usr/bin/env bash
# newcomer_session.sh - the real window under Xvfb, used as a newcomer uses
# it: 3 typed over the copies field prints three copies; IMb turned on and
# the setup saved into slot B, Quit, and the next start is on slot B with
# IMb; two previews take no IMb serial; a three-line address pasted from the
# clipboard (xclip) fills the destination and is printed with the serial
# the previews showed.
# Usage: newcomer_session.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$(realpath "$1")

command -v xclip >/dev/null 2>&1 || { echo "skipped: xclip not installed"; exit $E2E_SKIP; }
XCLIP_PID=""
stop_xclip() { [ -n "$XCLIP_PID" ] && kill "$XCLIP_PID" 2>/dev/null && wait "$XCLIP_PID" 2>/dev/null; }
E2E_AT_EXIT=stop_xclip
e2e_begin

keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.2; done; }
line() { xdotool type --delay 30 "$1"; sleep 0.15; keys Return; }
# Waits up to $1 seconds until file $2 holds the fixed string $3.
wait_for_text() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    [ -f "$2" ] && grep -aqF -- "$3" "$2" && return 0
    sleep 0.1
  done
  return 1
}
imb_line() { grep -a "^$1 " "$E2E_DIR/BRX.IMB" | tr -d '\r'; }

# --- first start: copies, IMb, save into slot B, Quit.
e2e_start_app "$exe" USER "--lpt1=$E2E_DIR/first.pcl" || exit 1
e2e_pass_welcome || exit 1
e2e_wait_main_menu || fail "no main menu"
keys n
line 3                     # typed over the 01 shown
keys p p
wait_for_text 10 "$E2E_DIR/first.pcl" $'\e&l3X' || fail "three copies not asked of the printer"
sleep 1

keys 2 b 8                 # MENU TWO, barcode, IMb: its IDs are asked first
keys ctrl+y
line 123456                # mailer ID
keys ctrl+y
line 270                   # service type
keys Return                # barcode ID 00
keys ctrl+y
line 1001                  # next serial
sleep 1                    # BRX.IMB written; menus drop keys typed before they show
keys Escape
sleep 0.5
keys Escape                # barcode menu, MENU TWO
sleep 0.5
keys s 2 ctrl+y
line OFFICE
keys b                     # into setup slot B
keys q
e2e_wait_exit 10 || fail "the program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
[ "$(imb_line 2)" = "2 IMB 00 270 123456 1001" ] || fail "slot B's IMb line: $(imb_line 2)"
grep -q "^start.slot = 2$" "$E2E_DIR/BRX.CFG" || fail "BRX.CFG does not remember slot B"

# --- second start: on slot B with IMb; two previews; a pasted address.
e2e_start_app "$exe" USER "--lpt1=$E2E_DIR/second.pcl" || exit 1
e2e_pass_welcome || exit 1
e2e_wait_main_menu || fail "no main menu on the second start"
for leave in Escape Return; do
  keys p v
  e2e_wait_pixel 5000 2 240 "#0000AA" || fail "no preview"
  keys "$leave"
  for ((i = 0; i < 50; i++)); do
    e2e_shot "$E2E_DIR/left.png"
    [ "$(e2e_pixel "$E2E_DIR/left.png" 2 240)" != "#0000AA" ] && break
    sleep 0.1
  done
  [ "$(e2e_pixel "$E2E_DIR/left.png" 2 240)" != "#0000AA" ] || fail "the preview did not leave on $leave"
  keys Escape                # harmless in the main menu, where the preview returns
  e2e_wait_main_menu || fail "no main menu after the preview"
done
[ "$(imb_line 2)" = "2 IMB 00 270 123456 1001" ] || fail "the previews took serials: $(imb_line 2)"
[ ! -e "$E2E_DIR/second.pcl" ] || fail "a preview sent bytes to the printer"

printf 'Ann Lee\n12 Oak Rd\nSpringfield IL 62704-1234\n' | xclip -quiet -selection clipboard &
XCLIP_PID=$!
sleep 0.5
keys d ctrl+y ctrl+v       # three lines pasted into line 1 fill lines 1-3
keys Return Return         # line 3 taken, the cleared fourth line ends the entry
keys p p
wait_for_text 10 "$E2E_DIR/second.pcl" "Springfield IL 62704-1234" || fail "the pasted address was not printed"
for want in "Ann Lee" "12 Oak Rd"; do
  grep -aqF "$want" "$E2E_DIR/second.pcl" || fail "$want not printed"
done
grep -aqF $'\e*c6A' "$E2E_DIR/second.pcl" || fail "no IMb bars on the second start's envelope"
[ "$(imb_line 2)" = "2 IMB 00 270 123456 1002" ] || fail "the print did not take serial 1001: $(imb_line 2)"
keys q
e2e_wait_exit 10 || fail "the second run did not end"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
echo "PASS"
