#!/usr/bin/env bash
# print_queue_measure.sh - timed commands against a private print system (the
# tests' cupsd on 127.0.0.1): one envelope to a PDF queue from the start of
# `brevix --print` to the queue's "completed", against `lp` of the same PDF
# followed until completed; 1,000 envelopes through the PDF queue as one job;
# the memory of list jobs of 100 and 1,000 envelopes (bounded by one page,
# not by the job). Figures, not a test: nothing here passes or fails.
# Usage: bench/print_queue_measure.sh build/brevix [RUNS]
set -u
exe=$(realpath "${1:?path to brevix}")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
cupsd_sh="$here/../tests/ports/print_system/private_cupsd.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/brevix-measure-XXXXXX")
chmod 755 "$dir"  # the print system runs its filters as lp
trap '"$cupsd_sh" stop "$dir/cups"; rm -rf "$dir"' EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
port=$(free_port)
"$cupsd_sh" start "$dir/cups" "$port" "$(free_port)" || exit 1
export CUPS_SERVER=127.0.0.1:$port
cd "$dir"
now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }

# The PDF brevix sends for one envelope, for lp to send the same.
"$exe" USER --print --lpt1=pdf-envelope:"$dir/one.pdf" 2>/dev/null
brevix_ms=() lp_ms=()
for ((i = 0; i < runs; i++)); do
  t0=$(now)
  "$exe" USER --print --lpt1=cups:PdfQ 2>"$dir/one.err" || { echo "brevix run $i failed:"; tail -2 "$dir/one.err"; }
  brevix_ms+=($(ms "$t0" "$(now)"))
  t0=$(now)
  id=$(lp -d PdfQ -o media=na_number-10_4.125x9.5in -o orientation-requested=4 "$dir/one.pdf" | sed -n 's/request id is \([^ ]*\).*/\1/p')
  for ((w = 0; w < 3000; w++)); do lpstat -W completed -o PdfQ | grep -q "^$id " && break; sleep 0.01; done
  lp_ms+=($(ms "$t0" "$(now)"))
done
echo "one envelope to PdfQ, start to completed (ms): brevix --print: ${brevix_ms[*]}"
echo "                                          lp + lpstat until completed: ${lp_ms[*]}"

list() {
  local n=$1 i
  for ((i = 1; i <= n; i++)); do printf '*\r\n*\r\nCUSTOMER %04d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n' "$i" "$i" "$i"; done
}
for n in 100 1000; do
  list "$n" >"$dir/list$n.ml"
  t0=$(now)
  /usr/bin/time -f "%M" -o "$dir/rss$n" "$exe" USER --print-list "$dir/list$n.ml" --lpt1=cups:PdfQ 2>"$dir/err$n" ||
    { echo "list of $n failed:"; tail -3 "$dir/err$n"; }
  wall=$(ms "$t0" "$(now)")
  pages=$(pdfinfo "$dir/cups/out/pdf.out" 2>/dev/null | sed -n 's/^Pages: *//p')
  echo "$n envelopes through PdfQ as one job: ${wall} ms to completed, ${pages:-?} pages arrived, max RSS $(cat "$dir/rss$n") KiB"
done
