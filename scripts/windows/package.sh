#!/usr/bin/env bash
# Builds Orvane for 64-bit Windows and packs it twice: a portable zip and an NSIS installer
# (scripts/windows/orvane.nsi), both in build-windows-package/. Needs Qt for Windows from
# scripts/windows/build-qt.sh; the document reader is built when scripts/windows/build-deps.sh has built
# libarchive (without it the Windows build reads no archives or office files).
#
#   scripts/windows/package.sh          # ORVANE_WINDOWS_PACKAGE_BUILD=DIR for another build folder
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orvane-windows"
qt="$cache/qt-6.4.2"
deps="$cache/deps"
host=x86_64-w64-mingw32
build="${ORVANE_WINDOWS_PACKAGE_BUILD:-$top/build-windows-package}"

if [[ ! -f "$qt/.orvane-built" ]]; then
    echo "Qt for Windows is not built in $qt: run scripts/windows/build-qt.sh first" >&2
    exit 1
fi
ORVANE_SETUP_EXTRA="${ORVANE_SETUP_EXTRA:-} g++-mingw-w64-x86-64-posix libz-mingw-w64 nsis qt6-base-dev-tools" \
    "$top/scripts/setup.sh"

# The project's toolchain, with the cached Qt and libraries as further roots to find packages in.
# shellcheck source=toolchain-roots.sh
source "$top/scripts/windows/toolchain-roots.sh"
roots=("$qt")
[[ -f "$deps/.orvane-built" ]] && roots+=("$deps")
toolchain=$(windows_toolchain "$build" "${roots[@]}")
prefixes=$(IFS=';'; echo "${roots[*]}")
# Configured as the Windows test build is (Release, warnings as errors), through ccache where it is.
"$top/scripts/configure.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DORVANE_WERROR=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_GUI=ON \
    -DCMAKE_PREFIX_PATH="$prefixes" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
targets=(orvane orvane-cli)
if cmake --build "$build" --target help | grep -q '^orvane-document-reader:'; then
    targets+=(orvane-document-reader)
fi
cmake --build "$build" --target "${targets[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="Orvane-$version"
stage="$build/stage/$name"
rm -rf "$build/stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/licences"

for target in "${targets[@]}"; do
    cp "$build/bin/$target.exe" "$stage/"
done
cp "$top/resources/domains.ini" "$top/resources/help/orvane.html" "$top/resources/icons/orvane.ico" "$stage/"
# The list cleaner's data, beside domains.ini (their licences are in the copyright file).
cp "$top/resources/roles.txt" "$top/resources/disposable_domains.txt" "$top/resources/disposable_domains_own.txt" \
    "$top/resources/mail_domains.txt" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Exactly the DLLs the programs and plugins import, found among Qt's, the libraries' and the compiler's
# runtime; the rest (kernel32, user32 ...) are Windows' own.
dll_folders=("$qt/bin" "$deps/bin" "/usr/lib/gcc/$host/12-posix" "/usr/$host/lib")
find_dll() {
    local folder
    for folder in "${dll_folders[@]}"; do
        find "$folder" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null
    done | head -n 1
}
bundle_imports() {
    local dll path
    for dll in $("$host-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        [[ -n $(find "$stage" -maxdepth 1 -iname "$dll" -print -quit) ]] && continue
        path=$(find_dll "$dll")
        [[ -z "$path" ]] && continue
        cp "$path" "$stage/"
        bundle_imports "$stage/$(basename "$path")"
    done
}
while IFS= read -r -d '' binary; do
    bundle_imports "$binary"
done < <(find "$stage" -name '*.exe' -print0; find "$stage" -mindepth 2 -name '*.dll' -print0)
"$host-strip" --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# The licences of Orvane and of everything the package carries.
cp "$build/share/doc/orvane/copyright" "$stage/licences/Orvane.txt"
qt_source=$(find "$cache/qt-build" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
cp "$qt_source/LICENSES/LGPL-3.0-only.txt" "$stage/licences/Qt-LGPL-3.0.txt"
cp "$qt_source/LICENSES/GPL-3.0-only.txt" "$stage/licences/Qt-GPL-3.0.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/GCC-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
cp /usr/share/doc/libz-mingw-w64/copyright "$stage/licences/zlib.txt"
if [[ -f "$stage/libarchive.dll" ]]; then
    for package in libarchive bzip2 xz-utils; do
        source_dir=$(find "$cache/deps-build" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
        cp "$source_dir/debian/copyright" "$stage/licences/$package.txt"
    done
fi

# The portable zip: one folder, unpacked anywhere.
zip="$build/$name-windows-x64.zip"
rm -f "$zip"
(cd "$build/stage" && cmake -E tar cf "$zip" --format=zip "$name")

# The installer removes exactly what it installs.
files="$build/uninstall-files.nsh"
: >"$files"
(cd "$stage" && find . -type f | sort) | while IFS= read -r file; do
    file=${file#./}
    echo "Delete \"\$INSTDIR\\${file//\//\\}\"" >>"$files"
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r folder; do
    folder=${folder#./}
    echo "RMDir \"\$INSTDIR\\${folder//\//\\}\"" >>"$files"
done
installer="$build/$name-windows-x64-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DOUTFILE="$installer" \
    "$top/scripts/windows/orvane.nsi"

echo "Portable zip: $zip ($(du -k "$zip" | cut -f1) KiB)"
echo "Installer:    $installer ($(du -k "$installer" | cut -f1) KiB)"
