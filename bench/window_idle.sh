#!/usr/bin/env bash
# The idle cost of the game's window: runs the release toytown in its 1024 x 768 window on a
# virtual X server with software OpenGL, leaves it alone for a while, and prints the CPU it used
# as a share of one core (1.0 = one core busy all the time).
#
#   bench/window_idle.sh [SECONDS] [-- extra toytown arguments]
#
# SECONDS (default 10) are measured after a 4-second start. Installs the virtual X server (xvfb)
# when it is missing, with sudo when not root. Build first: cmake --build --preset release.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=10
if [[ $# -gt 0 && $1 != "--" ]]; then seconds=$1; shift; fi
[[ ${1:-} == "--" ]] && shift
exe=build/release/src/app/toytown
[[ -x $exe ]] || { echo "window_idle: build the release first ($exe is missing)" >&2; exit 1; }

if ! command -v Xvfb >/dev/null; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    echo "window_idle: installing xvfb" >&2
    $sudo apt-get install -y -qq xvfb >/dev/null
fi

# A free display number.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
    [[ -n $game ]] && kill "$game" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 "$exe" "$@" >/dev/null 2>&1 &
game=$!

# utime + stime of the game in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
sleep 4
kill -0 "$game" 2>/dev/null || { echo "window_idle: the game did not keep running" >&2; exit 1; }
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" \
    'BEGIN { printf "idle window (1024 x 768, software OpenGL): %.2f of a core over %.1f s\n", t / hz / (b - a), b - a }'
