#!/bin/sh
# Takes the room's pictures on a virtual screen:
#   room_shots.sh PATH/TO/RoomShots OUTDIR [DISPLAY_NUMBER]
# Starts Xvfb, runs RoomShots, and for every scene it shows grabs the
# screen into OUTDIR/room-<scene>-xvfb.png.
set -eu
program=$1
out=$2
num=${3:-63}
mkdir -p "$out"
Xvfb ":$num" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=":$num"
for i in 1 2 3 4 5 6 7 8 9 10; do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.5
done
QT_QPA_PLATFORM=xcb QUILLO_NO_SOUND=1 "$program" "$out" 1500 | while read -r word scene; do
  if [ "$word" = showing ]; then
    sleep 0.3
    import -window root -crop 700x600+0+0 "$out/room-$scene-xvfb.png"
    echo "took $scene"
  fi
done
