# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers (the posix-thread variants, so
# that std::thread and std::mutex work). Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw sysroot (and from any prefix added to CMAKE_PREFIX_PATH,
# such as a cache of libraries built for Windows); programs run during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must not offer the host's .pc files to a Windows build.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ORVANE_MINGW_TRIPLET}/lib/pkgconfig)

# The programs carry the GCC and winpthread runtimes inside them, so that they start without the
# compiler's DLLs beside them (under Wine and on a user's machine alike).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
