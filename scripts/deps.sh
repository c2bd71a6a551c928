#!/usr/bin/env bash
# Installs the Debian packages that a set of Lanterna tasks needs.
#   scripts/deps.sh build   what building and running the program needs
#   scripts/deps.sh test    that, plus what the test suite and benchmarks need
# As root it installs what is missing with apt-get; otherwise it prints the exact
# apt-get line to run and fails.
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config bash-completion qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 libgl-dev libldns-dev libxml2-dev libssl-dev libcap-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev groff-base man-db zsh clang libclang-rt-dev poppler-utils util-linux mount hostname procps iproute2 xinetd nftables iputils-ping nsd traceroute iputils-tracepath ngircd oidentd fingerd finger gwhois nginx-light tinyproxy curl time openssl chrony xvfb openbox xdotool x11-utils dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Lanterna needs these Debian packages. Install them, then run this command again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
