#!/usr/bin/env bash
# Sets up what this machine lacks, builds Quillmere, and then runs the program or the tests,
# or makes the Debian package.
#   ./build.sh run [program arguments]   build with GCC and start the program
#   ./build.sh test                      build with GCC and with Clang, warnings as errors,
#                                        and run every test of both builds
#   ./build.sh package                   build with Debian's hardening flags and make
#                                        build-package/quillmere_<version>_<arch>.deb
# Compiling takes as many jobs as the machine has cores, or CMAKE_BUILD_PARALLEL_LEVEL;
# the tests run as many at once, or CTEST_PARALLEL_LEVEL.
set -euo pipefail

# What the program and its tests build from, and what the tests run: the PDF readers of
# poppler-utils, and the checks of the menu entries and of the AppStream file.
PACKAGES=(build-essential cmake qt6-base-dev libsqlite3-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libicu-dev fonts-dejavu-extra
          poppler-utils desktop-file-utils appstream)
# The tests are built a second time with Clang, whose build takes LLVM's own archiver and
# strip where they are installed, as on CI's machines: installed here too, every machine
# builds alike.
TEST_PACKAGES=(clang llvm)
# The package: dpkg-dev works out its dependencies and gives Debian's build flags, CPack
# asks `file` what each file is, and lintian checks the result.
PACKAGE_PACKAGES=(dpkg-dev file lintian)

install_missing_packages() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Installing packages needs root, and sudo is not installed. As root, run:" >&2
      echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}


# build FOLDER COMPILER [CMAKE OPTIONS]
build() {
  local folder=$1 compiler=$2
  shift 2
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" "$@"
  cmake --build "$folder" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

run_tests() {
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure \
    -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
}

# The program alone, compiled and linked with the flags Debian gives its own packages
# (fortified functions, stack protector, read-only relocations bound at start), then the
# package, which lintian must pass without an error.
make_package() {
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  build build-package g++ -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
  rm -f build-package/quillmere_*.deb
  (cd build-package && cpack -G DEB)
  local package
  package=$(ls build-package/quillmere_*.deb)
  lintian --fail-on error "$package"
  echo "Made $package"
}

# Sourced (by the check of these lists), the script only defines them.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0
cd "$(dirname "$0")"

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  run)
    install_missing_packages "${PACKAGES[@]}"
    build build g++
    exec ./build/quillmere "$@"
    ;;
  test)
    install_missing_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    build build g++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    # The benchmarks are built once, with GCC: CI never runs them.
    build build-clang clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUILLMERE_BUILD_BENCH=OFF
    run_tests build
    run_tests build-clang
    ;;
  package)
    install_missing_packages "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    make_package
    ;;
  *)
    echo "usage: $0 run [arguments] | test | package" >&2
    exit 2
    ;;
esac
