#!/usr/bin/env bash
# The whole client against the real server, under a virtual display:
#  1. no "user.dat": the registration form comes up; it is filled in by
#     simulated mouse and keyboard input and sent;
#  2. the server's confirmation lands in "user.dat" (228 bytes, Vore ID in
#     its first four bytes, little-endian);
#  3. a second run logs in directly with that Vore ID (the server says so)
#     and shows no registration form.
# Usage: registration_process_test.sh QUILLO PARLO_SERVER
set -u
quillo=$1
server=$2
for tool in Xvfb xdotool od; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- server log"; cat "$work/server.log"; echo "--- client log"; cat "$work"/client*.log 2>/dev/null; exit 1; }

# Waits up to $1 tenths of a second for the command that follows.
wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A display of our own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 100 test -s "$work/display" || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")"

# The server on an address of its own (the client's ports are fixed).
octet=$(( ($$ % 200) + 20 ))
host="127.62.$octet.1"
client_addr="127.62.$octet.2"
"$server" --bind "$host" --data "$work/server-data" --verbose --notify-ready \
  >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
wait_for 100 grep -q READY "$work/server.out" || { echo "SKIP: parlo-server could not listen on $host"; cat "$work/server.log"; exit 77; }

mkdir -p "$work/client" "$work/endpoints"
start_client() {
  ( cd "$work/client" && QT_QPA_PLATFORM=xcb QUILLO_ENDPOINT_DIR="$work/endpoints" QUILLO_NO_SOUND=1 \
      exec "$quillo" --server "$host" --bind "$client_addr" ) >"$work/client$1.log" 2>&1 &
  client_pid=$!
  pids+=($client_pid)
}

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.2; }

# ---- first run: register ----
start_client 1
form=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillo registration$' | head -n1)
[ -n "$form" ] || fail "the registration form did not come up"
eval "$(xdotool getwindowgeometry --shell "$form")"   # X, Y of the form
sleep 0.3
click $((X + 100)) $((Y + 370))            # the form's own surface
xdotool key Down Down Down Down            # the age group has the focus: "20-25"
click $((X + 262)) $((Y + 140)); xdotool type --delay 15 "Ada Lovelace"
click $((X + 262)) $((Y + 170)); xdotool type --delay 15 "ada"
click $((X + 262)) $((Y + 200)); xdotool type --delay 15 "ada@example.org"
click $((X + 300)) $((Y + 266))            # "female"
click $((X + 255)) $((Y + 298)); xdotool type --delay 15 "12345"
click $((X + 230)) $((Y + 328)); xdotool key Down Down Down   # "Algeria" from the list
click $((X + 355)) $((Y + 348))            # OK

wait_for 100 grep -q 'logged in as [0-9]* (new) "ada"' "$work/server.log" || fail "no new registration reached the server"
id=$(grep -o 'logged in as [0-9]* (new)' "$work/server.log" | head -n1 | grep -o '[0-9]*')
stored_id() { od -An -t d4 -N4 "$work/client/user.dat" 2>/dev/null | tr -d ' '; }
wait_for 100 test "$(stored_id)" = "$id" || fail "user.dat does not hold the Vore ID $id (holds '$(stored_id)')"
size=$(stat -c %s "$work/client/user.dat")
[ "$size" = 228 ] || fail "user.dat has $size bytes, not 228"
# The thank-you dialog, then the lobby window.
timeout 20 xdotool search --sync --onlyvisible --name '^Quillo$' >/dev/null || fail "the main window did not show"
kill "$client_pid"; wait "$client_pid" 2>/dev/null
wait_for 100 grep -q "lobby: $id left" "$work/server.log" || fail "the server did not see the first run go"

# ---- second run: log in with the stored Vore ID ----
start_client 2
wait_for 150 grep -q "logged in as $id \"ada\"" "$work/server.log" || fail "the second run did not log in as $id"
[ "$(grep -c '(new)' "$work/server.log")" = 1 ] || fail "the second run registered again"
if xdotool search --onlyvisible --name '^Quillo registration$' >/dev/null 2>&1; then
  fail "the second run showed the registration form"
fi
[ "$(stored_id)" = "$id" ] || fail "user.dat changed"
echo "PASS: registered as $id, logged in again as $id"
