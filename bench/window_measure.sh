#!/usr/bin/env bash
# window_measure.sh - figures of the real window under Xvfb:
#  0. the time from starting the program to its welcome screen on the window
#     (bench/startup_probe.c looks every millisecond), and its peak memory;
#  1. CPU used by the program while it waits in the main menu, over 10 s
#     (utime + stime from /proc/PID/stat), as a percentage of one core;
#  2. the time from a key press (typed with xdotool) to the changed pixel on
#     the window, measured by bench/key_latency_probe.c (includes xdotool's
#     own start-up, so it is an upper bound; the time left after xdotool
#     returned is given too).
# Usage: bench/window_measure.sh PATH/TO/brevix [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
exe=$(realpath "$1")
seconds=${2:-10}

e2e_require_tools
trap e2e_cleanup EXIT
e2e_start_xvfb || exit 1
startup="$E2E_DIR/startup_probe"
cc -O2 -o "$startup" "$here/startup_probe.c" -lX11 || exit 1
for run in 1 2 3 4 5; do
  out=$(cd "$E2E_DIR" && "$startup" "$exe" USER)
  echo "start $run: $(echo "$out" | head -2 | tr '\n' ' ')"
  kill "$(echo "$out" | tail -1)" 2>/dev/null
  sleep 0.3
done
e2e_start_app "$exe" USER || exit 1
e2e_pass_welcome || exit 1
sleep 1  # start-up drawing done

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
hz=$(getconf CLK_TCK)
t0=$(cpu_ticks)
sleep "$seconds"
t1=$(cpu_ticks)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle in the main menu: %d ticks in %d s = %.2f%% of one core\n", d, s, 100 * d / hz / s }'

probe="$E2E_DIR/key_latency_probe"
cc -O2 -o "$probe" "$here/key_latency_probe.c" -lX11 || exit 1
# Item 2's bar in window pixels (cell (4, 5), 7 x 18 cells, scaled).
read -r px py < <(awk -v w="$WIN_W" -v h="$WIN_H" 'BEGIN {
  s = w / 640; if (h / 480 < s) s = h / 480
  printf "%d %d\n", (w - 640 * s) / 2 + 30.5 * s, (h - 480 * s) / 2 + (5 * 18 + 2.5) * s }')
for key in Down Up Down Up Down Up Down Up; do
  "$probe" "$WIN_ID" "$px" "$py" "$key"
  sleep 0.2
done | awk '{ n++; t += $1; if ($1 > m) m = $1; a = $1 - $2; if (a < 0) a = 0; x += a; if (a > xm) xm = a }
  END { printf "key to screen: mean %.1f ms, max %.1f ms over %d keys, xdotool included;\n", t / n, m, n
        printf "  after xdotool returned: mean %.1f ms, max %.1f ms (one frame: 16.7 ms)\n", x / n, xm }'

echo "peak memory: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$APP_PID/status")"
xdotool key q
e2e_wait_exit 10 && echo "quit: exit code $APP_RC"
