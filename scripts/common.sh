# shellcheck shell=bash
# Shared set-up for scripts/run and scripts/test: install the Debian packages the build needs.
# Sourced, not run.
# The window front end: SDL2 with its font and sound libraries, libepoxy for OpenGL, libpng for
# screenshots, a font, and Mesa's GL (its software renderer where there is no GPU); Xvfb gives the
# screenshot tests a display of their own.
TARNVALE_PACKAGES=(cmake ninja-build g++ pkg-config nlohmann-json3-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev librecast-dev clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libpng-dev fonts-dejavu-core
  libgl1-mesa-dri libglx-mesa0 xvfb xauth)

tarnvale_missing_packages() {
  local missing=() p
  for p in "${TARNVALE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

# Runs a command with its output kept aside: nothing is shown when it works, all of it when it fails.
tarnvale_quietly() {
  local log rc=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || rc=$?
  [ "$rc" = 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$rc"
}

# Installs the missing packages with one line saying which; apt's own chatter only when it fails.
tarnvale_setup() {
  local missing sudo=()
  missing=$(tarnvale_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    :
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install $missing" >&2
    return 1
  fi
  local -a list
  read -r -a list <<<"$missing"
  echo "Installing ${#list[@]} packages: $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  # A failed update is not fatal: the lists already there may be enough. Its output shows if it fails.
  tarnvale_quietly "${sudo[@]}" apt-get update || true
  tarnvale_quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "${list[@]}" || {
    echo "apt-get could not install: $missing" >&2; return 1; }
}

# Configures and builds a preset. Quiet when it works; on failure the whole output of the failing step is
# shown, so a compile error is never hidden behind an exit code.
tarnvale_build() {
  local preset=$1
  tarnvale_quietly cmake --preset "$preset" || {
    echo "tarnvale: configuring the $preset preset failed" >&2; return 1; }
  tarnvale_quietly cmake --build --preset "$preset" || {
    echo "tarnvale: building the $preset preset failed" >&2; return 1; }
}
