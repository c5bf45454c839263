# One INTERFACE target carries the language level, warnings and sanitizer flags for every target.
add_library(orvane_options INTERFACE)
target_compile_features(orvane_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
# The version of project(VERSION), as <orvane/version.h>, for every target.
configure_file(${CMAKE_SOURCE_DIR}/cmake/templates/version.h.in ${CMAKE_BINARY_DIR}/generated/orvane/version.h @ONLY)
target_include_directories(orvane_options INTERFACE ${CMAKE_BINARY_DIR}/generated)
target_compile_options(orvane_options INTERFACE -Wall -Wextra -Wpedantic)
if(ORVANE_WERROR)
    target_compile_options(orvane_options INTERFACE -Werror)
endif()
if(ORVANE_SANITIZE)
    # A target with ORVANE_NO_VPTR_CHECK set (the document reader's code) goes without UBSan's type
    # check: under the reader's system call filter it cannot open the pipe it probes memory with.
    target_compile_options(orvane_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined
                                                    $<$<BOOL:$<TARGET_PROPERTY:ORVANE_NO_VPTR_CHECK>>:-fno-sanitize=vptr>)
    target_link_options(orvane_options INTERFACE -fsanitize=address,undefined)
    # The document reader cannot run under an address space limit with AddressSanitizer.
    target_compile_definitions(orvane_options INTERFACE ORVANE_SANITIZED)
endif()
# Fuzzing: every target is instrumented for libFuzzer's coverage and sanitized; only the fuzz
# executables link libFuzzer's main() (tests/fuzz).
if(ORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVANE_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    target_compile_options(orvane_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(orvane_options INTERFACE -fsanitize=address,undefined)
    target_compile_definitions(orvane_options INTERFACE ORVANE_SANITIZED)
endif()

# Qt strictness for the window code: no implicit conversions between char* or QByteArray and QString,
# no `signals`/`slots`/`emit` keywords, no implicit QUrl from a QString. (Qt 6.4 has no switch against
# connects without a context object: that rule is kept by review.)
add_library(orvane_qt_options INTERFACE)
target_compile_definitions(orvane_qt_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS
                                                       QT_NO_URL_CAST_FROM_STRING)

# Stricter warnings for the engine and the CLI: no silent narrowing or sign change, no shadowed names.
# Linked PRIVATE by those targets only, so the tests and the windows are not held to them.
add_library(orvane_strict_warnings INTERFACE)
target_compile_options(orvane_strict_warnings INTERFACE -Wconversion -Wsign-conversion -Wshadow)
