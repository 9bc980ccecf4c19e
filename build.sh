#!/usr/bin/env bash
# Sets up what this machine lacks, builds Quillmere, and then runs the program or the tests.
#   ./build.sh run [program arguments]   build and start the program
#   ./build.sh test                      build and run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake qt6-base-dev libsqlite3-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libicu-dev fonts-dejavu-core
          poppler-utils desktop-file-utils dpkg-dev)

install_missing_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$(nproc)"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  run)
    install_missing_packages
    build
    exec ./build/quillmere "$@"
    ;;
  test)
    install_missing_packages
    build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run [arguments] | test" >&2
    exit 2
    ;;
esac
