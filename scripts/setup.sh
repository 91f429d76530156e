#!/usr/bin/env bash
# Installs what Tamvolo needs on Debian 12 or 13 (only what is missing), configures
# it in build/ and builds the targets named on the command line: the program
# alone when none is named, `all` for the program, its tests and benchmarks.
# Each step prints one line; its whole output is kept in build/setup-*.log.
# Usage: scripts/setup.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build, the tests and the packaging checks use. xvfb only recommends
# xauth, which xvfb-run needs, and recommends are not installed below.
# e2fsprogs (chattr) is essential on Debian 12 but not on Debian 13. The
# session bus, the accessibility bus and pyatspi let a journey read the window
# as a screen reader does. weston and Qt's Wayland plugin let a journey run
# the window under Wayland.
packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
    qt6-l10n-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libicu-dev
    python3
    xvfb xauth openbox xdotool x11-utils xclip imagemagick bindfs
    sshfs openssh-server openssh-client exfat-fuse exfatprogs fusefat dosfstools ntfs-3g e2fsprogs
    samba smbnetfs
    desktop-file-utils appstream dpkg-dev file man-db xdg-utils lintian
    dbus-daemon at-spi2-core python3-pyatspi
    weston qt6-wayland
)
# From Debian 13 on, Qt's SVG plugins (the button pictures) are a package of
# their own; before, libqt6svg6 held them.
. /etc/os-release
[ "${VERSION_ID%%.*}" -ge 13 ] 2>/dev/null && packages+=(qt6-svg-plugins)

targets=("$@")
((${#targets[@]})) || targets=(tamvolo)
mkdir -p build

# step <what> <log file> <command...>: runs the command with its output in the
# log; on failure shows the log's end and stops.
step() {
    local what=$1 log=$2 start=$SECONDS
    shift 2
    printf '%s ... ' "$what"
    if "$@" >"$log" 2>&1; then
        echo "done ($((SECONDS - start)) s)"
    else
        echo "failed"
        tail -n 25 "$log" >&2
        echo "The whole output is in $log." >&2
        exit 1
    fi
}

install_missing() {
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        # sudo -v asks for the password here, on the terminal, not into the log.
        if command -v sudo >/dev/null && sudo -v; then
            as_root=(sudo)
        else
            echo "Tamvolo needs these Debian packages, which are not installed:" >&2
            echo "  ${missing[*]}" >&2
            echo "Install them as root, then run this again:" >&2
            echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
            exit 1
        fi
    fi
    step "Installing ${#missing[@]} packages (${missing[*]})" build/setup-packages.log \
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        bash -c 'apt-get update && apt-get install -y --no-install-recommends "$@"' apt "${missing[@]}"
}

install_missing
step "Configuring in build/" build/setup-configure.log \
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "Building ${targets[*]}" build/setup-build.log \
    cmake --build build -j"$(nproc)" --target "${targets[@]}"
