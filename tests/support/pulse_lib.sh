# A PulseAudio server of the test's own: private runtime folder, a null sink
# ("quillo_sink", its monitor "quillo_sink.monitor") and a sine source
# ("quillo_tone", 440 Hz unless PULSE_TONE_HZ says otherwise). Source it,
# then call start_pulse; it exports PULSE_SERVER and XDG_RUNTIME_DIR for the
# programs that the test starts, and stop_pulse (or the caller's own EXIT
# trap calling it) ends the server. Exits 77 (skip) when pulseaudio is
# missing.

start_pulse() {
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null \
    || { echo "SKIP: pulseaudio or pactl is not installed"; exit 77; }
  pulse_dir=$(mktemp -d)
  mkdir -p "$pulse_dir/pulse"
  export XDG_RUNTIME_DIR="$pulse_dir"
  export PULSE_SERVER="unix:$pulse_dir/pulse/native"
  HOME="$pulse_dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no -F /dev/null \
    --load="module-native-protocol-unix socket=$pulse_dir/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=quillo_sink rate=48000 channels=1" \
    --load="module-sine-source source_name=quillo_tone rate=48000 frequency=${PULSE_TONE_HZ:-440}" \
    --log-target=stderr >"$pulse_dir/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "SKIP: pulseaudio did not start"; cat "$pulse_dir/pulse.log"; exit 77
}

stop_pulse() {
  [ -n "${pulse_pid:-}" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  [ -n "${pulse_dir:-}" ] && rm -rf "$pulse_dir"
  pulse_pid=
}
