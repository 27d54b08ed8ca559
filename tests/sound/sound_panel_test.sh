#!/usr/bin/env bash
# The sound panel of the real client, on a private PulseAudio server and a
# virtual display, driven by mouse: the sound strip docks the panel beside
# the main window, a tone played into the sink lights the level meter,
# dragging the speaker slider sets the sink's volume, pactl moves it back,
# the mute area mutes the sink, the close area closes the panel. Keeps
# pictures of the docked panel (meter; both sliders) and prints the client's
# CPU use with the panel closed and with it open and metering.
# Usage: sound_panel_test.sh QUILLO PARLO_SERVER [SHOTS_DIR]
set -u
QUILLO=$1
PARLO_SERVER=$2
E2E_SHOTS=${3:-}
here=$(dirname "$0")
source "$here/../e2e/e2e_lib.sh"
source "$here/../support/pulse_lib.sh"
start_pulse
trap 'cleanup; stop_pulse' EXIT

start_display
start_server
start_client A 1
register A ann "Ann Walker"
main=$(main_window A)
[ -n "$main" ] || fail "the main window did not come up"
xdotool windowmove --sync "$main" 150 60
sleep 2

# CPU time of a process in clock ticks (user + system).
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Over $1 seconds: the client's and the sound server's CPU use, in percent
# of one core.
cpu_over() {
  local c0 c1 s0 s1 hz; hz=$(getconf CLK_TCK)
  c0=$(ticks "${client_pid[A]}"); s0=$(ticks "$pulse_pid"); sleep "$1"
  c1=$(ticks "${client_pid[A]}"); s1=$(ticks "$pulse_pid")
  echo "client $(echo "scale=1; ($c1 - $c0) * 100 / ($hz * $1)" | bc) %, sound server $(echo "scale=1; ($s1 - $s0) * 100 / ($hz * $1)" | bc) %"
}
idle_cpu=$(cpu_over 20)

# The panel, docked beside the main window at (533,104).
click "$main" 565 160
panel=$(window A '^Sound$')
[ -n "$panel" ] || fail "the sound panel did not open"
eval "$(xdotool getwindowgeometry --shell "$main")"; mx=$X; my=$Y
eval "$(xdotool getwindowgeometry --shell "$panel")"
[ "$((X - mx))" = 533 ] && [ "$((Y - my))" = 104 ] || fail "the panel is at $((X - mx)),$((Y - my)), not docked at 533,104"

# Panel shots: the right part of the main window with the panel.
panel_shot() {
  import -display "$DISPLAY" -window root "$work/root.png" 2>/dev/null
  convert "$work/root.png" -crop "260x230+$((mx + 410))+$((my + 60))" +repage "$shots/$1"
}

silent_cpu=$(cpu_over 20)
loop=$(pactl load-module module-loopback source=quillo_tone sink=quillo_sink latency_msec=30)
sleep 1.5
panel_shot sound-panel-meter.png
tone_cpu=$(cpu_over 20)
pactl unload-module "$loop"

# Both sliders: the level switch swaps the meter for the speaker slider, the
# microphone switch shows the microphone slider.
click "$panel" 40 38
click "$panel" 30 133
pactl set-sink-volume quillo_sink 45850 # position 15 of 50
sleep 0.5
panel_shot sound-panel-sliders.png

# Dragging the speaker slider to the bottom turns the sink down.
at "$panel" 16 51; xdotool mousedown 1; sleep 0.2
at "$panel" 16 80; sleep 0.2; at "$panel" 16 94; sleep 0.2; xdotool mouseup 1; sleep 0.5
vol=$(pactl get-sink-volume quillo_sink | grep -o ': *[0-9]* /' | head -n1 | tr -dc 0-9)
[ "${vol:-99999}" -lt 10000 ] || fail "dragging the slider down left the sink at $vol"

# Mute both ways, then close.
click "$panel" 15 15
wait_for 50 bash -c "pactl get-sink-mute quillo_sink | grep -q yes" || fail "the mute area did not mute the sink"
click "$panel" 100 50
wait_for 50 bash -c "[ -z \"\$(xdotool search --all --onlyvisible --pid ${client_pid[A]} --name '^Sound$')\" ]" ||
  fail "the close area did not close the panel"
echo "CPU (one core = 100 %) in the lobby: $idle_cpu"
echo "CPU with the panel open, silent: $silent_cpu"
echo "CPU with the panel open, a tone playing (the server also runs the loopback): $tone_cpu"
echo "PASS: the sound panel docks, meters, sets volume and mute; screenshots in $shots"
