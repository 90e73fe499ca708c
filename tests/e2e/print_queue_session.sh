#!/usr/bin/env bash
# print_queue_session.sh - the real window under Xvfb and a print system of
# the test's own (a private cupsd on 127.0.0.1): LPT1 is sent to the queue
# PdfQ through the port menu's fourth item, an envelope is printed and the
# green notice that the queue reported it COMPLETED shows; after a restart
# the status panel still names the queue, and BRX.CFG holds it.
# Usage: print_queue_session.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$(realpath "$1")

command -v cupsd >/dev/null 2>&1 || [ -x /usr/sbin/cupsd ] || { echo "skipped: cupsd not installed"; exit $E2E_SKIP; }
cups_dir=""
stop_cups() {
  [ -n "$cups_dir" ] && "$here/../ports/print_system/private_cupsd.sh" stop "$cups_dir"
  [ -n "$cups_dir" ] && rm -rf "$cups_dir"
}
E2E_AT_EXIT=stop_cups
e2e_begin

keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.2; done; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo $((20000 + RANDOM % 20000)); }

cups_dir=$(mktemp -d "${TMPDIR:-/tmp}/brevix-cups-XXXXXX")
out=$("$here/../ports/print_system/private_cupsd.sh" start "$cups_dir" "$(free_port)" "$(free_port)" 2>&1) || {
  echo "skipped: the private cupsd could not start: $out"
  exit $E2E_SKIP
}
export CUPS_SERVER=127.0.0.1:$(sed -n 's/^Listen 127.0.0.1:\([0-9]*\)$/\1/p' "$cups_dir/etc/cupsd.conf")

# The status panel's last line (the twelfth of the default setup, row 14 of
# 14-pixel rows) names where LPT1 goes; its black text tells one name from
# another.
port_line_ink() { e2e_count_fb "$1" 272 196 630 209 "#000000"; }
# The notice after a job: a green box over the middle of the screen, where
# nothing else is green.
notice_green() { e2e_count_fb "$1" 240 178 400 200 "#00AA00"; }

e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1
sleep 0.8
e2e_shot "$E2E_DIR/default.png"
default_ink=$(port_line_ink "$E2E_DIR/default.png")

# MENU TWO, O, item 4: the queues by name (Broken, Held, PclQ, PdfQ, ...).
keys 2 o 4
sleep 2
keys 4
sleep 3.5  # the notice naming the new destination
keys Escape
sleep 0.8
e2e_shot "$E2E_DIR/chosen.png"
chosen_ink=$(port_line_ink "$E2E_DIR/chosen.png")
[ "$chosen_ink" != "$default_ink" ] || fail "the status panel still names the default file ($chosen_ink)"

# Print the envelope on the screen: P, P.
keys p p
seen=0
for ((i = 0; i < 200; i++)); do
  e2e_shot "$E2E_DIR/notice.png"
  [ "$(notice_green "$E2E_DIR/notice.png")" -gt 400 ] && { seen=1; break; }
  sleep 0.05
done
[ $seen = 1 ] || fail "no COMPLETED notice after the job"
lpstat -W completed -o PdfQ | grep -q "PdfQ-" || fail "the queue has no completed job"
[ -s "$cups_dir/out/pdf.out" ] || fail "nothing arrived at the queue's device"
# The outcome stays until a key.
sleep 2
e2e_shot "$E2E_DIR/still.png"
[ "$(notice_green "$E2E_DIR/still.png")" -gt 400 ] || fail "the COMPLETED notice went away by itself"
keys space
sleep 0.5
keys q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
grep -q "^lpt1.destination = cups:PdfQ$" "$E2E_DIR/BRX.CFG" || fail "BRX.CFG does not keep the queue: $(cat "$E2E_DIR/BRX.CFG")"

# A second start names the queue again.
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1
sleep 0.8
e2e_shot "$E2E_DIR/again.png"
again_ink=$(port_line_ink "$E2E_DIR/again.png")
[ "$again_ink" = "$chosen_ink" ] || fail "after a restart the port line differs ($again_ink, not $chosen_ink)"
keys q
e2e_wait_exit 10 || fail "program did not end after the second Q"
echo "ok: queue chosen, printed, COMPLETED shown, kept across a restart"
