# Installs the Debian packages the build needs when one is missing.
# Sourced by ./run and ./test; usage: ensure_packages pkg...
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
BUILD_PACKAGES=(g++ cmake make pkg-config libncurses-dev libasound2-dev libhamlib-dev
                libmosquitto-dev libtinyxml2-dev)
# trustedqsl and pyqso bring the independent Cabrillo and ADIF readers that
# the export tests read their files back with; clang-format checks the
# formatting; libhamlib-utils brings rigctld and rigctl, the radio of the
# rig-control tests; mosquitto and mosquitto-clients the broker of the
# network tests and its command-line clients.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev tmux procps ncurses-bin clang libclang-rt-dev
               clang-format trustedqsl pyqso libhamlib-utils mosquitto
               mosquitto-clients)
