#!/usr/bin/env bash
# Runs the program under Xvfb, presses launcher buttons and saves screenshots into docs/.
# Usage: scripts/screenshot.sh [button caption ...]   e.g. scripts/screenshot.sh "Brownian Motion"
# With no arguments it takes the launcher alone. Each named button is pressed in turn and the
# whole screen is saved as docs/<caption with dashes>.png; the launcher as docs/launcher.png.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${QUILLON:-build/src/shell/quillon}
display=:${SCREEN_DISPLAY:-97}
Xvfb "$display" -screen 0 1680x1050x24 >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $app_pid $xvfb_pid 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$app" &
app_pid=$!
sleep 2
mkdir -p docs
DISPLAY=$display import -window root docs/launcher.png
for caption in "$@"; do
  # the launcher's buttons sit at fixed places; find the button by its caption
  case "$caption" in
    "Interest Form") x=76; y=24 ;;
    "Binomial Form") x=76; y=64 ;;
    "Finite Difference Method") x=76; y=104 ;;
    "Portfolio Theory") x=216; y=24 ;;
    "Brownian Motion") x=216; y=64 ;;
    "Heston SV Method") x=216; y=104 ;;
    *) echo "unknown button: $caption" >&2; exit 1 ;;
  esac
  win=$(DISPLAY=$display xdotool search --name '^StartForm$' | head -1)
  DISPLAY=$display xdotool windowactivate --sync "$win" 2>/dev/null || true
  DISPLAY=$display xdotool mousemove --window "$win" $x $y click 1
  sleep 2
  DISPLAY=$display import -window root "docs/$(echo "$caption" | tr ' ' '-' | tr 'A-Z' 'a-z').png"
done
