#!/usr/bin/env bash
# window_signals.sh - SIGTERM and SIGHUP to the program with its window open
# close the window: the main menu's Quit runs (the setup file is written
# anew), the program ends with exit code 0 and says nothing on stderr. The
# signal comes to a window left idle for a moment, at the main menu and in
# the print menu below it, and the program must be gone within 2 seconds: an
# idle loop that only noticed the flag by chance took seconds, now and then
# more than 10.
# Usage: window_signals.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

e2e_begin

for case in TERM HUP TERM:p; do
  sig=${case%%:*}
  keys=${case#"$sig"}
  keys=${keys#:}
  e2e_start_app "$exe" USER || exit 1
  e2e_pass_welcome || exit 1
  e2e_wait_main_menu || fail "SIG$sig: the main menu never appeared"
  [ -f "$E2E_DIR/BRX.OVL" ] || fail "SIG$sig: no setup file after the start"
  before=$(stat -c %i "$E2E_DIR/BRX.OVL")
  [ -z "$keys" ] || xdotool key --clearmodifiers "$keys"
  sleep 0.5  # the menu's loop idling, as a logout finds it
  kill -s "$sig" "$APP_PID"
  e2e_wait_exit 2 || fail "SIG$sig${keys:+ (after $keys)}: program still running 2 s after the signal"
  [ "$APP_RC" -eq 0 ] || fail "SIG$sig: exit code $APP_RC"
  [ ! -s "$E2E_DIR/app.err" ] || fail "SIG$sig: stderr not empty"
  after=$(stat -c %i "$E2E_DIR/BRX.OVL")
  [ "$before" != "$after" ] || fail "SIG$sig: the setup was not saved"
done
echo "PASS"
