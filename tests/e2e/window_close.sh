#!/usr/bin/env bash
# window_close.sh - closing the real window (the window manager's close
# request) runs the main menu's Quit: the program ends with exit code 0 and
# says nothing on stderr.
# Usage: window_close.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$1

command -v cc >/dev/null 2>&1 || { echo "skipped: no C compiler"; exit $E2E_SKIP; }
e2e_begin
closer="$E2E_DIR/close_window"
cc -o "$closer" "$here/close_window.c" -lX11 2>"$E2E_DIR/cc.log" ||
  { echo "skipped: cannot build the X11 helper"; cat "$E2E_DIR/cc.log"; exit $E2E_SKIP; }
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1

# Once the menu waits, ask the window to close.
e2e_wait_main_menu || fail "the main menu never appeared"
"$closer" "$WIN_ID" || fail "could not send the close request"
e2e_wait_exit 10 || fail "program still running after the close request"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"
[ ! -s "$E2E_DIR/app.err" ] || fail "stderr not empty"
echo "PASS"
