#!/usr/bin/env bash
# Takes the README's pictures: runs the program on a private X server, goes through its windows
# as a user would and saves each picture, cut to the windows it shows, as docs/<picture>.png.
#
#   scripts/screenshot.sh                    every picture, in one run
#   scripts/screenshot.sh brownian-motion    only the named ones (a launcher caption such as
#                                            "Brownian Motion" names its picture too)
#
# Pictures: launcher, interest-form, binomial-form, finite-difference-method, portfolio-theory,
# brownian-motion, heston-sv-method, colour-mixer, binomial-convergence, help-window. Each is taken from a fresh start of the
# program, so the same actions draw the same random numbers every time.
#
# The X server is Xvfb on display :$SCREEN_DISPLAY (97 by default), 1680 x 1050 at 96 dots per
# inch; the windows get openbox's frames when openbox is installed (scripts/setup.sh installs
# it), and none otherwise. The program runs at display scale 1 in the C.UTF-8 locale, so that the
# pictures do not depend on the settings of whoever takes them. $QUILLON names the program
# (build/src/shell/quillon by default). Needs Xvfb, xdotool, xwininfo, xprop and ImageMagick.
# Look at the pictures before committing them: scripts/check_screenshots.sh then passes.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${QUILLON:-build/src/shell/quillon}
display=:${SCREEN_DISPLAY:-97}
all=(launcher interest-form binomial-form finite-difference-method portfolio-theory
     brownian-motion heston-sv-method colour-mixer binomial-convergence help-window)
[ -x "$app" ] || { echo "no program at $app: build it first (scripts/build.sh)" >&2; exit 1; }

wanted=()
for name in "$@"; do
  name=$(tr ' ' '-' <<<"$name" | tr '[:upper:]' '[:lower:]')
  [[ " ${all[*]} " == *" $name "* ]] || { echo "unknown picture: $name" >&2; exit 1; }
  wanted+=("$name")
done
[ ${#wanted[@]} -gt 0 ] || wanted=("${all[@]}")

tmp=$(mktemp -d)
pids=()
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

export DISPLAY=$display
Xvfb "$display" -screen 0 1680x1050x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

# The program, fresh, at scale 1 in the C locale; waits for the launcher.
start_program() {
  env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
    -u WAYLAND_DISPLAY QT_ENABLE_HIGHDPI_SCALING=0 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$app" >"$tmp/program.log" 2>&1 &
  app_pid=$!
  launcher=$(window StartForm)
}
stop_program() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# The id of the shown top-level window with this title, once it is there.
window() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1) ||
    { echo "the window $1 did not appear" >&2; exit 1; }
  echo "$id"
}

# Clicks (button 1 unless given) at a point of a window, in the window's own pixels: the client
# area's, offset by the height of the window's menu bar where it has one.
click() { # window x y [button]
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
  sleep 0.3
}
# A launcher button by its place in the launcher, below its menu bar (20 pixels).
press() { # caption
  local bar=20
  case "$1" in
    "Interest Form") click "$launcher" 76 $((24 + bar)) ;;
    "Binomial Form") click "$launcher" 76 $((64 + bar)) ;;
    "Finite Difference Method") click "$launcher" 76 $((104 + bar)) ;;
    "Portfolio Theory") click "$launcher" 216 $((24 + bar)) ;;
    "Brownian Motion") click "$launcher" 216 $((64 + bar)) ;;
    "Heston SV Method") click "$launcher" 216 $((104 + bar)) ;;
  esac
  sleep 1
}
# The window manager's frame around a window: "left right top bottom" (0 0 0 0 without one).
extents_of() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  echo "${extents:-0 0 0 0}"
}
# Moves a window so that its frame's top-left corner is at (x, y) on the screen.
place() { # window x y
  local left right top bottom
  read -r left right top bottom < <(extents_of "$1")
  xdotool windowmove --sync "$1" $(($2 + left)) $(($3 + top)) 2>/dev/null || true
  sleep 0.3
}
# Waits until no window of this title is shown (a progress box), at most `seconds`.
wait_gone() { # title seconds
  local end=$((SECONDS + $2))
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || { echo "$1 still open after $2 s" >&2; exit 1; }
    sleep 1
  done
}

# The screen rectangle of a window with its frame: "left top right bottom".
frame_of() {
  local info x y w h el er et eb
  [ -n "$1" ] || { echo "no window to take" >&2; exit 1; }
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  read -r el er et eb < <(extents_of "$1")
  echo "$((x - el)) $((y - et)) $((x + w + er)) $((y + h + eb))"
}
# Saves the screen, cut to the frames of the given windows, as docs/<picture>.png.
shoot() { # picture window...
  local picture=$1 left=100000 top=100000 right=0 bottom=0 l t r b
  shift
  sleep 1
  for id in "$@"; do
    read -r l t r b < <(frame_of "$id")
    ((l < left)) && left=$l
    ((t < top)) && top=$t
    ((r > right)) && right=$r
    ((b > bottom)) && bottom=$b
  done
  ((left < 0)) && left=0
  ((top < 0)) && top=0
  ((right > 1680)) && right=1680
  ((bottom > 1050)) && bottom=1050
  import -window root "$tmp/screen.png"
  convert "$tmp/screen.png" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "docs/$picture.png"
  echo "docs/$picture.png: $((right - left)) x $((bottom - top))"
}

# A world point of a plot as a pixel of its client area: x = frame_left + (value - view_left) /
# (view_right - view_left) * (frame_right - frame_left), and likewise for y.
pixel() { # value view_from view_to pixel_from pixel_to
  awk -v v="$1" -v a="$2" -v b="$3" -v p="$4" -v q="$5" \
    'BEGIN { printf "%d", p + (v - a) / (b - a) * (q - p) + 0.5 }'
}

take_launcher() {
  shoot launcher "$launcher"
}

# Short-rate paths of 100 simulations, and their bond prices in the price window below.
take_interest_form() {
  press "Interest Form"
  local form price menu=18 # the main menu ("Clear") above the panel, at scale 1
  form=$(window InterestRateForm)
  # It opens where the window manager puts it, shrunk to fit the screen below that place: back
  # to the top-left corner at its designed size (a client area of 892 x 641 below the menu).
  place "$form" 0 0
  xdotool windowsize --sync "$form" 892 $((641 + menu)) 2>/dev/null || true
  click "$form" 416 $((52 + menu)) # "Multiple simulations"
  sleep 2
  click "$form" 485 $((20 + menu)) # "Price Form"
  price=$(window PriceForm)
  shoot interest-form "$form" "$price"
}

# A lattice of 5 steps labelled with its share prices, for a call, beside its terminal
# distribution.
take_binomial_form() {
  press "Binomial Form"
  local lattice distribution
  lattice=$(window BinomialForm)
  distribution=$(window DistributionForm)
  place "$distribution" 0 0
  place "$lattice" 745 0
  for _ in 1 2 3; do click "$lattice" 81 37; done # n: up from 2 to 5
  click "$lattice" 360 21 # "Display": "Share price"
  click "$lattice" 496 23 # "Option type": "Call"
  shoot binomial-form "$distribution" "$lattice"
}

# The grid zoomed along the time axis only, so that the nodes and their labels stand apart.
take_finite_difference_method() {
  press "Finite Difference Method"
  local form
  form=$(window FDMform)
  place "$form" 0 0
  # The window opens with its view fitted to the grid.
  shoot finite-difference-method "$form"
}

# Five assets entered with the mouse, 100 random portfolios, the weights of one of them and the
# correlation table.
take_portfolio_theory() {
  press "Portfolio Theory"
  local form x y pie correlation
  form=$(window MeanVarForm)
  click "$form" 18 20 # "Mode": "Enter new asset"
  # (sd, mean) of each asset; the plot shows sd -2..50 on columns 10..866 and mean 20..-2 on
  # rows 83..540.
  for asset in "6 3.3" "13 8" "23 12" "31.5 15.3" "40 17.7"; do
    read -r x y <<<"$asset"
    click "$form" "$(pixel "$x" -2 50 10 866)" "$(pixel "$y" 20 -2 83 540)"
  done
  pie=$(window PieForm)
  correlation=$(window CorrelationForm)
  click "$correlation" 125 12 # "Set all corr" to 0.5
  click "$form" 376 52 # "Multiple portfolios"
  sleep 2
  # The weights of the portfolio nearest (sd 15, mean 13), then + and - on the plot, which now
  # has the focus: a repaint, so that the theory line counts the new portfolios.
  click "$form" 18 63 # "Mode": "Select asset"
  click "$form" "$(pixel 15 -2 50 10 866)" "$(pixel 13 20 -2 83 540)"
  xdotool key plus minus
  sleep 1
  shoot portfolio-theory "$form" "$pie" "$correlation"
}

take_brownian_motion() {
  press "Brownian Motion"
  local form
  form=$(window BrownianForm)
  place "$form" 0 0
  shoot brownian-motion "$form"
}

# The Monte Carlo sweep of the window's starting grid, then the histogram of the selected point.
take_heston_sv_method() {
  press "Heston SV Method"
  local form
  form=$(window HestonForm)
  place "$form" 0 0
  click "$form" 573 28 # "Monte Carlo"
  sleep 2
  wait_gone "Monte Carlo" 1200
  shoot heston-sv-method "$form"
}

# The colour mixer under the launcher: orange sprayed in an arc, then a blue picked.
take_colour_mixer() {
  xdotool windowactivate --sync "$launcher" 2>/dev/null || true
  xdotool key --window "$launcher" ctrl+m
  local mixer
  mixer=$(window Color2Form)
  sleep 1
  click "$mixer" 16 192 3 # the orange square (255, 153, 0)
  xdotool mousemove --window "$mixer" 330 50 mousedown 1
  for step in $(seq 0 24); do
    xdotool mousemove --window "$mixer" $((330 + step * 5)) $((50 + step * step / 5))
    sleep 0.05
  done
  xdotool mouseup 1
  click "$mixer" 96 32 3 # the blue square (0, 153, 255)
  shoot colour-mixer "$launcher" "$mixer"
}

# The binomial window's convergence chart (Ctrl+K) at the window's defaults, a call chosen.
take_binomial_convergence() {
  press "Binomial Form"
  local lattice chart
  lattice=$(window BinomialForm)
  click "$lattice" 496 23 # "Option type": "Call"
  xdotool windowactivate --sync "$lattice" 2>/dev/null || true
  xdotool key --window "$lattice" ctrl+k
  chart=$(window "Binomial convergence")
  place "$chart" 0 0
  sleep 1
  shoot binomial-convergence "$chart"
}

# F1 in the binomial window: its help page.
take_help_window() {
  press "Binomial Form"
  local lattice help
  lattice=$(window BinomialForm)
  xdotool windowactivate --sync "$lattice" 2>/dev/null || true
  xdotool key --window "$lattice" F1
  help=$(window "Binomial Form — Quillon Help")
  place "$help" 0 0
  sleep 1
  shoot help-window "$help"
}

mkdir -p docs
for picture in "${wanted[@]}"; do
  start_program
  "take_${picture//-/_}"
  stop_program
done
