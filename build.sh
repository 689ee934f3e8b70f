#!/usr/bin/env bash
# Sets up, builds and runs Quarto or its test suite.
#   ./build.sh run [files...]   build in Release and open the files (default: a fresh copy of
#                               examples/sample.bib in build/release)
#   ./build.sh test             build and run the whole test suite
#   ./build.sh package          build the Debian package (build/test/quarto_*.deb) and list it
# Set QUARTO_SANITIZE=1 to build the test suite with AddressSanitizer and UndefinedBehaviorSanitizer.
# Set QUARTO_INSTALL_PACKAGE=1 to install the package built (as root only: CI on a clean machine)
# and run the installed program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

packages=(cmake make g++ libncurses-dev libutf8proc-dev libgtest-dev libgmock-dev tmux dpkg-dev)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

jobs=$(nproc 2>/dev/null || echo 2)

case "${1:-}" in
  run)
    shift
    install_missing_packages
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUARTO_TESTS=OFF >/dev/null
    cmake --build build/release -j "$jobs"
    if ! (($#)); then
      # A copy, so that trying out Cut, Paste and the rest leaves the repository's example alone.
      cp examples/sample.bib build/release/sample.bib
      set -- build/release/sample.bib
    fi
    exec build/release/quarto "$@"
    ;;
  test)
    install_missing_packages
    if [ "${QUARTO_SANITIZE:-0}" = 1 ]; then
      dir=build/sanitize
      flags=(-DCMAKE_BUILD_TYPE=Debug -DQUARTO_SANITIZE=ON)
    else
      dir=build/test
      # The prefix the package installs to, so that `package` reuses this build.
      flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr)
    fi
    cmake -S . -B "$dir" "${flags[@]}" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    # Run as root, the suite is run once more as an unprivileged user, for whom permission
    # checks are made as for most users (the terminal journeys need the invoking user's terminal
    # set-up and have run above). A pass that cannot run is a failure, not a quiet success.
    if [ "$(id -u)" = 0 ]; then
      tests="$PWD/$dir/quarto_tests"
      unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups)
      if ! command -v setpriv >/dev/null; then
        echo "build.sh: setpriv is missing: the unprivileged pass cannot run." >&2
        exit 1
      fi
      if ! (cd /tmp && "${unprivileged[@]}" test -x "$tests"); then
        echo "build.sh: user 65534 cannot reach $tests: the unprivileged pass cannot run" \
          "(give the directories on its way search permission for others)." >&2
        exit 1
      fi
      (cd /tmp && env HOME=/tmp "${unprivileged[@]}" "$tests" --gtest_filter='-*ProgramTest*' \
        --gtest_brief=1)
    fi
    ;;
  package)
    install_missing_packages
    # The Release build of the tests, with the package's prefix: after `test` nothing is built
    # again. The package holds only what is installed: the program, its data and manual pages.
    dir=build/test
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
    cmake --build "$dir" --target quarto -j "$jobs"
    rm -f "$dir"/quarto_*.deb
    (cd "$dir" && cpack -G DEB >/dev/null)
    deb=$(ls "$dir"/quarto_*.deb)
    echo "$deb"
    dpkg-deb -f "$deb" Package Version Architecture Depends Maintainer
    dpkg-deb -c "$deb"
    if [ "${QUARTO_INSTALL_PACKAGE:-0}" = 1 ]; then
      if [ "$(id -u)" != 0 ]; then
        echo "build.sh: not root: the package is not installed."
      else
        dpkg -i "$deb"
        # Away from any configuration of the user's: the installed one must be found.
        version=$(cd / && env -u XDG_CONFIG_HOME HOME=/nonexistent /usr/bin/quarto --version)
        echo "$version"
        grep -qx "Configuration file: /usr/share/quarto/quarto.cfg" <<<"$version"
        grep -qx "Help file: /usr/share/quarto/quarto.hlp" <<<"$version"
      fi
    fi
    ;;
  *)
    echo "usage: $0 run [files...] | test | package" >&2
    exit 2
    ;;
esac
