# Debian packages the build, the tests and the programs need; sourced by the
# other scripts. Installs only what is missing.
QUILLO_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libqt6sql6-sqlite libgl1-mesa-dev
  libgtest-dev libbenchmark-dev libasound2-dev
  xvfb xdotool x11-utils imagemagick fonts-dejavu-core
  # window outlines at the screen's full resolution on X11
  libxcb-shape0-dev
  # the notification area of the end-to-end tests
  trayer
  # voice and the mixer: the desktop's sound server, Opus, and a server of
  # the tests' own
  libpulse-dev libopus-dev libspeexdsp-dev pulseaudio pulseaudio-utils
  # fuzzing (libFuzzer with the sanitizers)
  clang libclang-rt-14-dev
  # checks of the installed desktop files and the Debian package
  desktop-file-utils appstream dpkg-dev file
)

quillo_install_packages() {
  local missing=()
  for p in "${QUILLO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
