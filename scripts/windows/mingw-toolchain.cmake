# CMake toolchain file for the Windows build: 64-bit MinGW-w64 with posix
# threads, and the static Qt, libcurl, Hunspell and GoogleTest that
# scripts/windows/toolchain.sh built. The script installs this file into the
# toolchain's folder, beside those libraries; use that copy:
#
#   cmake -DCMAKE_TOOLCHAIN_FILE="$(scripts/windows/toolchain.sh --print-dir)/mingw-toolchain.cmake" ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix compilers: with the -win32 ones, GCC 12 has no std::thread,
# std::mutex or std::condition_variable.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(_morvane_toolchain "${CMAKE_CURRENT_LIST_DIR}")
set(CMAKE_FIND_ROOT_PATH
    /usr/x86_64-w64-mingw32
    "${_morvane_toolchain}/qt6"
    "${_morvane_toolchain}/curl"
    "${_morvane_toolchain}/hunspell"
    "${_morvane_toolchain}/gtest")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Hunspell comes with a pkg-config file only; the host's .pc files must not
# be found instead.
set(ENV{PKG_CONFIG_LIBDIR} "${_morvane_toolchain}/hunspell/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One .exe that needs no libstdc++, libgcc or libwinpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Programs run at build time (gtest_discover_tests) and by CTest go through
# Wine in the toolchain's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_morvane_toolchain}/wine-run.sh")
