#!/usr/bin/env bash
# Sets up what this machine lacks, builds Quillmere, and then runs the program or the tests.
#   ./build.sh run [program arguments]   build with GCC and start the program
#   ./build.sh test                      build with GCC and with Clang, warnings as errors,
#                                        and run every test of both builds
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake qt6-base-dev libsqlite3-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libicu-dev fonts-dejavu-core
          poppler-utils desktop-file-utils dpkg-dev)
# The tests are built a second time with Clang.
TEST_PACKAGES=(clang)

install_missing_packages() {
  local missing=()
  for package in "$@"; do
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

# build FOLDER COMPILER [CMAKE OPTIONS]
build() {
  local folder=$1 compiler=$2
  shift 2
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" "$@"
  cmake --build "$folder" -j "$(nproc)"
}

run_tests() {
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  run)
    install_missing_packages "${PACKAGES[@]}"
    build build g++
    exec ./build/quillmere "$@"
    ;;
  test)
    install_missing_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build build g++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    # The benchmarks are built once, with GCC: CI never runs them.
    build build-clang clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUILLMERE_BUILD_BENCH=OFF
    run_tests build
    run_tests build-clang
    ;;
  *)
    echo "usage: $0 run [arguments] | test" >&2
    exit 2
    ;;
esac
