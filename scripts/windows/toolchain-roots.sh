# shellcheck shell=bash
# Sourced by the Windows build scripts: the project's toolchain for Windows with folders of libraries
# built for Windows (Qt, libarchive) as further roots, so that CMake finds their packages there.

# windows_toolchain BUILD_FOLDER [ROOT...]: writes BUILD_FOLDER/toolchain.cmake and prints its path.
windows_toolchain() {
    local build=$1
    shift
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    mkdir -p "$build"
    {
        echo "include(\"$top/cmake/toolchains/mingw-w64-x86_64.cmake\")"
        if (($# > 0)); then
            echo "list(APPEND CMAKE_FIND_ROOT_PATH $(printf '"%s" ' "$@"))"
        fi
    } >"$build/toolchain.cmake"
    echo "$build/toolchain.cmake"
}
