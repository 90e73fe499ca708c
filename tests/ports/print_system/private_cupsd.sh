#!/usr/bin/env bash
# private_cupsd.sh - a print system of the tests' own: a cupsd with its own
# configuration, spool and logs in DIR, listening on 127.0.0.1:PORT only,
# with a queue of every kind Brevix must handle. Nothing leaves the machine.
#
#   private_cupsd.sh start DIR PORT SOCKET_PORT [DEAD_PORT]
#   private_cupsd.sh stop DIR
#
# Queues (devices write into DIR/out, made writable for the lp user that
# cupsd runs its jobs as):
#   Raw       raw queue (no driver) to socket://127.0.0.1:SOCKET_PORT, the
#             test's own listener, which sees exactly what the queue sent
#             (cupsd writes nothing for a raw queue with a file: device)
#   PclQ      lists PCL among its formats (a driver that passes PCL on), to
#             the same listener
#   PdfQ      takes PDF (a driver that passes PDF on) on letter, A4, #10 and
#             DL: DIR/out/pdf.out
#   Stopped   a stopped queue
#   Broken    a queue whose device fails (a file that cannot be written)
#   Held      holds every job until released
#   Dead      (with DEAD_PORT, a port where nothing listens) a queue whose
#             printer cannot be reached
# PdfQ is the default queue. "start" prints nothing and exits 0 when the
# scheduler answers; 1 with the reason when it cannot start. CUPS_SERVER=
# 127.0.0.1:PORT points the client tools and Brevix at it.
set -u
cmd=${1:?start or stop}
dir=${2:?directory}

if [ "$cmd" = stop ]; then
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$dir/cupsd.pid"
  fi
  exit 0
fi

port=${3:?port}
socket_port=${4:?socket port}
dead_port=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$cupsd" ] || { echo "cupsd is not installed (the cups package)"; exit 1; }

# cupsd refuses to run jobs as root: as root its jobs run as lp; anyone else
# runs the scheduler and its jobs as themselves.
if [ "$(id -u)" = 0 ]; then
  job_user=lp job_group=lp system_group=root
else
  job_user=$(id -un) job_group=$(id -gn) system_group=$(id -gn)
fi
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
# cupsd runs jobs as lp, never as root: the spool's temp and out must be theirs
# too, and DIR and its parents open to them.
chmod 1777 "$dir/spool/tmp" "$dir/out"
chmod 755 "$dir" "$dir/spool"

cat >"$dir/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LogLevel info
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultShared No
WebInterface No
JobRetryInterval 1
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
User $job_user
Group $job_group
SystemGroup $system_group
EOF
# PCL as a type of the scheduler's, so that a driver can say it takes it.
printf 'application/vnd.hp-pcl pcl string(0,<1B>E) string(0,<1B>%%-12345X)\n' >"$dir/etc/pcl.types"

"$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER=127.0.0.1:$port
up=0
for _ in $(seq 100); do
  if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then break; fi
  if lpstat -r >/dev/null 2>&1 && lpstat -r | grep -q "is running"; then up=1; break; fi
  sleep 0.1
done
if [ $up = 0 ]; then
  echo "cupsd did not start: $(tail -3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"
  "$0" stop "$dir"
  exit 1
fi

add() { "$lpadmin" "$@" 2>&1 | grep -v "deprecated" || true; }
add -p Raw -E -v "socket://127.0.0.1:$socket_port" -m raw
add -p PclQ -E -v "socket://127.0.0.1:$socket_port" -P "$here/pcl_laser.ppd"
add -p PdfQ -E -v "file://$dir/out/pdf.out" -P "$here/pdf_sink.ppd"
add -p Stopped -E -v "file://$dir/out/stopped.out" -m raw
cupsdisable -r "switched off for the test" Stopped
add -p Broken -E -v "file:///nonexistent-brevix-dir/out" -P "$here/pdf_sink.ppd"
add -p Held -E -v "file://$dir/out/held.out" -m raw -o job-hold-until-default=indefinite
[ -n "$dead_port" ] && add -p Dead -E -v "socket://127.0.0.1:$dead_port" -m raw
add -d PdfQ
exit 0
