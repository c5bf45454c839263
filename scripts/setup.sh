#!/usr/bin/env bash
# Installs the Debian packages that building and testing Orvane need, when any is missing.
# Safe to run again: it only calls apt-get when something is not installed yet.
#   scripts/setup.sh [--windows]
# --windows adds what the Windows build needs: the mingw-w64 cross compilers (posix threads), Wine to
# run its tests, zlib for Windows and GoogleTest's sources. ORVANE_SETUP_EXTRA names more packages.
set -euo pipefail

windows=false
for argument in "$@"; do
    case $argument in
        --windows) windows=true ;;
        *)
            echo "usage: scripts/setup.sh [--windows]" >&2
            exit 2
            ;;
    esac
done

# Building and testing; then ccache (rebuilds after a clean checkout come from its cache) and what
# `cpack -G DEB` needs (file, and dpkg-shlibdeps from dpkg-dev); c-ares for the list cleaner's DNS
# lookups and dnsmasq-base, the DNS server its tests start on 127.0.0.1 (the program alone: the
# dnsmasq package would also start a system service); Qt's private GUI headers, with which the window
# tests switch accessibility on as a screen reader does.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-private-dev libgl-dev libgtest-dev libgmock-dev
          libarchive-dev libpoppler-cpp-dev libseccomp-dev zlib1g-dev libcli11-dev libpsl-dev publicsuffix
          fonts-liberation2 help2man fonts-dejavu-core ccache file dpkg-dev libc-ares-dev dnsmasq-base)
if $windows; then
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev googletest)
fi
if [[ "${ORVANE_SETUP_EXTRA:-}" != "" ]]; then
    read -r -a extra <<<"$ORVANE_SETUP_EXTRA"
    packages+=("${extra[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
