#!/usr/bin/env bash
# Installs the Debian 12 packages Sentrel needs to build and run, skipping what is there; with --tests,
# also what its tests need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins
    libqt6svg6 qt6-qpa-plugins libgl-dev qt6-translations-l10n
    libssl-dev libxcb1-dev libx11-dev
    dbus fprintd
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        googletest libgtest-dev clang-format
        xvfb xauth xdotool trayer openbox fluxbox icewm xfwm4
        python3-dbusmock libglib2.0-bin
        python3 perl tcl default-jdk-headless
        fonts-dejavu-core fonts-dejavu-extra
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
