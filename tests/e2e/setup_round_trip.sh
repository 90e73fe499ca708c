#!/usr/bin/env bash
# setup_round_trip.sh - the real window under Xvfb, typed into as a person
# types: a new destination with a ZIP code, another envelope size, the setup
# saved with a description, Quit; a second start shows the address, and
# --print prints it with its barcode.
# Usage: setup_round_trip.sh PATH/TO/brevix
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$(realpath "$1")

command -v python3 >/dev/null 2>&1 || { echo "skipped: no python3"; exit $E2E_SKIP; }
e2e_begin

# A person waits a moment for each screen before typing on.
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.15; done; }
line() { xdotool type --delay 20 "$1"; sleep 0.1; keys Return; }

e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1
sleep 0.5
keys d Delete
line "JANE Q SAMPLE"
line "77 HYPOTHETICAL RD"
line "SPRINGFIELD, IL 62704-1234"
keys Return      # the empty fourth line ends the entry
keys e a         # envelope size A
keys s 2 ctrl+y
line "MY OFFICE"
keys a           # into setup A
keys q
e2e_wait_exit 10 || fail "program did not end after Q"
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC"

# The file as a person's session left it: description, destination, size.
python3 - "$E2E_DIR/BRX.OVL" <<'PY' || fail "setup file not as left"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 52269, len(data)
assert data[69:69 + 10] == b"MY OFFICE\0", data[69:93]
rec = data[549:549 + 2586]
dest = [rec[1896 + 40 * i:1896 + 40 * (i + 1)].split(b"\0")[0] for i in range(4)]
assert dest == [b"JANE Q SAMPLE", b"77 HYPOTHETICAL RD", b"SPRINGFIELD, IL 62704-1234", b""], dest
assert struct.unpack_from("<h", rec, 8)[0] == 0, "envelope size"
PY

# The second start shows the destination's first line in window 6: its
# interior's first text row (cells 48-87, row 19; cells are 7 x 18) holds
# pixels of the text colour, yellow.
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1
inked=0
for ((i = 0; i < 50; i++)); do
  e2e_shot "$E2E_DIR/second.png"
  inked=$(e2e_count_colour "$E2E_DIR/second.png" 336 342 615 359 "#FFFF55")
  [ "${inked:-0}" -gt 50 ] && break
  sleep 0.1
done
[ "${inked:-0}" -gt 50 ] || fail "destination not shown after the second start ($inked text pixels)"
keys q
e2e_wait_exit 10 || fail "second run did not end"

(cd "$E2E_DIR" && "$exe" USER --print --lpt1=out.pcl) || fail "--print failed"
grep -q "SPRINGFIELD, IL 62704-1234" "$E2E_DIR/out.pcl" || fail "destination not printed"
grep -q "A6270412341B" "$E2E_DIR/out.pcl" || fail "barcode not printed"
echo "PASS"
