#!/usr/bin/env bash
# Builds the libraries the Windows document reader needs, for 64-bit Windows with Debian's mingw-w64
# posix-thread compilers, from Debian's source packages, into a cache folder outside the tree:
# libarchive (as libarchive.dll) with zlib (Debian's libz-mingw-w64-dev), bzip2 and xz (liblzma) built
# into it, so that zip, office files, tar, gzip, bzip2 and xz archives read as on Linux. No PDF reader
# (poppler) for Windows. Runs once: a second run that finds the libraries built does nothing, and one
# that finds them half built goes on from there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orvane-windows"
prefix="$cache/deps"
if [[ -f "$prefix/.orvane-built" ]]; then
    echo "The document libraries for Windows are already built in $prefix"
    exit 0
fi

ORVANE_SETUP_EXTRA="${ORVANE_SETUP_EXTRA:-} g++-mingw-w64-x86-64-posix libz-mingw-w64-dev" "$here/../setup.sh"

# shellcheck source=debian-source.sh
source "$here/debian-source.sh"
# Sources and the libarchive build folder that an earlier, stopped run left are used again.
work="$cache/deps-build"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
host=x86_64-w64-mingw32
cc="$host-gcc-posix"
jobs=$(nproc)

# bzip2: the library's seven files, compiled straight into a static library.
bzip2=$(debian_source bzip2 "$work")
(
    cd "$bzip2"
    for file in blocksort huffman crctable randtable compress decompress bzlib; do
        "$cc" -O2 -D_FILE_OFFSET_BITS=64 -c "$file.c" -o "$file.o"
    done
    "$host-ar" rcs "$prefix/lib/libbz2.a" ./*.o
    cp bzlib.h "$prefix/include/"
)

# xz: liblzma only, static.
xz=$(debian_source xz-utils "$work")
(
    cd "$xz"
    ./configure --quiet --host="$host" CC="$cc" --prefix="$prefix" --enable-static --disable-shared \
        --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links \
        --disable-scripts --disable-doc --disable-nls
    make -s -C src/liblzma -j"$jobs"
    make -s -C src/liblzma install
)

# libarchive: the library only, without the tools, crypto libraries or XML (xar) support. Its one check
# that runs a test program (is zlib built with ZLIB_WINAPI?) cannot run here: Debian's zlib for Windows
# is not, so the answer is given.
libarchive=$(debian_source libarchive "$work")
toolchain="$here/../../cmake/toolchains/mingw-w64-x86_64.cmake"
toolchain=$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")
# A build folder that an earlier run from another checkout configured names that checkout's
# toolchain file: it is configured anew.
if [[ -f "$work/libarchive-build/CMakeCache.txt" ]] &&
    ! grep -qE "^CMAKE_TOOLCHAIN_FILE:[A-Z]+=$toolchain\$" "$work/libarchive-build/CMakeCache.txt"; then
    rm -rf "$work/libarchive-build"
fi
cmake -S "$libarchive" -B "$work/libarchive-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/$host" \
    -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_UNZIP=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
    -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_WIN32_XMLLITE=OFF -DENABLE_ICONV=OFF \
    -DENABLE_LZ4=OFF -DENABLE_ZSTD=OFF -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF \
    -DENABLE_ZLIB=ON -DZLIB_WINAPI_EXITCODE=1 -DZLIB_WINAPI_EXITCODE__TRYRUN_OUTPUT= \
    -DZLIB_INCLUDE_DIR="/usr/$host/include" -DZLIB_LIBRARY="/usr/$host/lib/libz.a" \
    -DENABLE_BZip2=ON -DBZIP2_INCLUDE_DIR="$prefix/include" -DBZIP2_LIBRARIES="$prefix/lib/libbz2.a" \
    -DENABLE_LZMA=ON -DLIBLZMA_INCLUDE_DIR="$prefix/include" -DLIBLZMA_LIBRARY="$prefix/lib/liblzma.a"
cmake --build "$work/libarchive-build" --parallel "$jobs"
cmake --install "$work/libarchive-build"
echo "Built libarchive for Windows into $prefix"
touch "$prefix/.orvane-built"
