#!/usr/bin/env bash
# Pictures of the main window with the online-users window docked at its
# place, in the lobby and in a room: two real clients and the real server
# on a virtual display of their own (for people to look at; not a test).
#   docked_screenshots.sh QUILLO PARLO_SERVER OUT_DIR
set -u
QUILLO=$1
PARLO_SERVER=$2
out=$3
mkdir -p "$out"
source "$(dirname "$0")/e2e_lib.sh"

# grab NAME: the main window of A with a margin on the left for the docked window.
grab() {
  eval "$(xdotool getwindowgeometry --shell "$mainA")"
  import -display "$DISPLAY" -window root -crop "714x508+$((X - 130))+$((Y - 10))" +repage "$out/$1"
  echo "$out/$1"
}

two_users_in_lobby
sleep 1
grab online-users-docked-lobby.png
invite_ben Lounge "come and talk"
click "$popupB" 50 95                 # ACCEPT
avatarsA=$(window A '^Select Avatar$'); avatarsB=$(window B '^Select Avatar$')
[ -n "$avatarsA" ] && [ -n "$avatarsB" ] || fail "the avatar choice did not show on both sides"
click "$avatarsA" 32 43; click "$avatarsA" 56 73
click "$avatarsB" 78 43; click "$avatarsB" 56 73
wait_for 100 sent room "$idB" "4^7^$idB^ben^" || fail "B's avatar did not reach the room"
sleep 3
grab online-users-docked-room.png
