# Shared set-up for scripts/run and scripts/test: install the Debian packages the build needs.
# Sourced, not run.
TARNVALE_PACKAGES=(cmake ninja-build g++ pkg-config nlohmann-json3-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev librecast-dev clang libclang-rt-14-dev)

tarnvale_missing_packages() {
  local missing=() p
  for p in "${TARNVALE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

tarnvale_setup() {
  local missing
  missing=$(tarnvale_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 || true
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >&2 || {
      echo "apt-get could not install: $missing" >&2; return 1; }
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    # shellcheck disable=SC2086
    sudo apt-get update -qq >&2 && sudo apt-get install -y -qq --no-install-recommends $missing >&2 || return 1
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install $missing" >&2
    return 1
  fi
}

# Configures and builds a preset. Quiet when it works; on failure the whole output of the failing step is
# shown, so a compile error is never hidden behind an exit code.
tarnvale_build() {
  local preset=$1 log
  log=$(mktemp)
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"; echo "tarnvale: configuring the $preset preset failed" >&2; return 1
  fi
  if ! cmake --build --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"; echo "tarnvale: building the $preset preset failed" >&2; return 1
  fi
  rm -f "$log"
}
