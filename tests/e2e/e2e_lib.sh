# Shared pieces of the end-to-end tests: a virtual display of their own, the
# real parlo-server on an address of its own, real client processes each
# with its own data folder, local address and endpoint folder, driven by
# xdotool as a person would, with a screenshot of each step kept.
# Source it; set QUILLO and PARLO_SERVER first. With E2E_SCALE (say 2 or
# 1.5) the clients run at that scale factor; every position the tests give
# stays in the client's logical pixels and is scaled here.

for tool in Xvfb xdotool import od; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scale=${E2E_SCALE:-1}
# px N: N logical pixels in screen pixels.
px() { awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d", n * s + 0.5 }'; }

work=$(mktemp -d)
shots="${E2E_SHOTS:-$work/shots}"
mkdir -p "$shots"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  shot "failure"
  echo "--- server log"; tail -n 60 "$work/server.log"
  for f in "$work"/client-*.log; do echo "--- $f"; tail -n 20 "$f"; done
  echo "screenshots in $shots"
  exit 1
}

# Waits up to $1 tenths of a second for the command that follows.
wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

step=0
shot() {
  step=$((step + 1))
  import -display "$DISPLAY" -window root "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null
}

start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$(px 1800)x$(px 1000)x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 100 test -s "$work/display" || { echo "SKIP: Xvfb did not start"; exit 77; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# The server on an address of its own: the client's ports are fixed.
start_server() {
  octet=$(( ($$ % 200) + 20 ))
  host="127.63.$octet.1"
  "$PARLO_SERVER" --bind "$host" --data "$work/server-data" --trace --notify-ready "$@" \
    >"$work/server.out" 2>"$work/server.log" &
  pids+=($!)
  wait_for 100 grep -q READY "$work/server.out" || { echo "SKIP: parlo-server could not listen on $host"; exit 77; }
}

# start_client NAME N: client NAME on address 127.63.<octet>.(N+1).
declare -A client_pid client_dir
start_client() {
  local name=$1 n=$2
  client_dir[$name]="$work/client-$name"
  mkdir -p "${client_dir[$name]}/endpoints"
  ( cd "${client_dir[$name]}" && QT_SCALE_FACTOR="$scale" QT_QPA_PLATFORM=xcb QUILLO_ENDPOINT_DIR="${client_dir[$name]}/endpoints" \
      QUILLO_NO_SOUND=1 exec "$QUILLO" --server "$host" --bind "127.63.$octet.$((n + 1))" ) \
    >"$work/client-$name.log" 2>&1 &
  client_pid[$name]=$!
  pids+=($!)
}

# window NAME TITLE-REGEX: the newest visible window of that client.
window() {
  timeout 20 xdotool search --all --sync --onlyvisible --pid "${client_pid[$1]}" --name "$2" 2>/dev/null | tail -n1
}

# main_window NAME: the main window of that client (712 wide; the greeting
# dialogs carry the same title).
main_window() {
  local w
  for _ in $(seq 100); do
    for w in $(xdotool search --all --onlyvisible --pid "${client_pid[$1]}" --name '^Quillo$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
      [ "${WIDTH:-0}" -ge "$(px 700)" ] && { echo "$w"; return 0; }
    done
    sleep 0.2
  done
}

# at WINDOW X Y: moves the pointer to X,Y (logical) inside WINDOW.
at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $(px "$2"))) $((Y + $(px "$3")))
}
click() { at "$1" "$2" "$3"; xdotool click 1; sleep 0.3; }
rclick() { at "$1" "$2" "$3"; xdotool click 3; sleep 0.3; }

server_saw() { grep -q -- "$1" "$work/server.log"; }

# register NAME NICK FULLNAME: fills in the registration form of client NAME.
register() {
  local name=$1 nick=$2 full=$3 form
  form=$(window "$name" '^Quillo registration$')
  [ -n "$form" ] || fail "$name: the registration form did not come up"
  # Keys go to the form itself, whichever window the display last focused.
  sleep 1.5
  click "$form" 100 370
  xdotool key --window "$form" Down Down Down Down
  click "$form" 262 140; xdotool type --window "$form" --delay 15 "$full"
  click "$form" 262 170; xdotool type --window "$form" --delay 15 "$nick"
  click "$form" 262 200; xdotool type --window "$form" --delay 15 "$nick@example.org"
  click "$form" 300 266
  click "$form" 255 298; xdotool type --window "$form" --delay 15 "12345"
  click "$form" 230 328; xdotool key --window "$form" Down Down Down
  shot "$name-registration"
  click "$form" 355 348
  wait_for 150 server_saw "logged in as [0-9]* (new) \"$nick\"" || fail "$name: registration did not reach the server"
}

# The Vore ID the server gave the user with this nickname.
vore_id() { grep -o "logged in as [0-9]* (new) \"$1\"" "$work/server.log" | head -n1 | grep -o '[0-9][0-9]*' | head -n1; }

# sent SERVER ID TEXT: the server received TEXT (a prefix) from user ID.
sent() { grep -qF -- "$1 <- $2: $3" "$work/server.log"; }

# The skinned boxes sit at a fixed place on the screen: Yes/OK at (20,50)-(84,123).
answer_yes() { xdotool mousemove --sync "$(px 420)" "$(px 426)" click 1; sleep 0.3; }

# Ann (A) and Ben (B) registered, in the lobby, side by side as on two
# machines: sets idA idB mainA mainB usersA usersB. One after the other,
# since a window that comes up takes the keyboard.
two_users_in_lobby() {
  start_display
  start_server
  start_client A 1
  register A ann "Ann Walker"
  usersA=$(window A '^Online Users$')
  [ -n "$usersA" ] || fail "A: the online-users window did not come up"
  start_client B 2
  register B ben "Ben Stone"
  usersB=$(window B '^Online Users$')
  [ -n "$usersB" ] || fail "B: the online-users window did not come up"
  idA=$(vore_id ann); idB=$(vore_id ben)
  [ -n "$idA" ] && [ -n "$idB" ] || fail "no Vore IDs"
  # The thank-you greetings have closed by themselves by now.
  mainA=$(main_window A); mainB=$(main_window B)
  [ -n "$mainA" ] && [ -n "$mainB" ] || fail "a main window did not come up"
  xdotool windowmove --sync "$mainA" "$(px 150)" "$(px 60)"
  xdotool windowmove --sync "$mainB" "$(px 1010)" "$(px 60)"
  sleep 1
}

# invite_ben ROOM TEXT: A selects ben in the online-users window, invites
# him into a new room ROOM with TEXT, and the server receives it.
invite_ben() {
  click "$usersA" 60 68                 # the list is in nickname order: ann, ben
  click "$usersA" 60 215                # Invite
  popupA=$(window A '^Invite/Join$')
  [ -n "$popupA" ] || fail "A: no invitation popup"
  click "$popupA" 95 42; xdotool type --window "$popupA" --delay 15 "$1"
  click "$popupA" 95 72; xdotool type --window "$popupA" --delay 15 "$2"
  shot invite
  click "$popupA" 50 95                 # SEND
  wait_for 50 sent lobby "$idA" "31^$idA^ann^$2^$idB^$1^" || fail "the invitation did not reach the server"
  popupB=$(window B '^Invite/Join$')
  [ -n "$popupB" ] || fail "B: the invitation did not show"
}

# both_exit: A and B close their main windows, say yes, log out and end.
both_exit() {
  local c main id
  for c in A B; do
    main=$([ $c = A ] && echo "$mainA" || echo "$mainB")
    id=$([ $c = A ] && echo "$idA" || echo "$idB")
    click "$main" 525 14
    answer_yes
    wait_for 50 sent lobby "$id" "36^$id^" || fail "$c did not log out"
    wait_for 100 bash -c "! kill -0 ${client_pid[$c]} 2>/dev/null" || fail "$c did not end"
  done
}
