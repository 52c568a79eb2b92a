# What the Windows build sets for everything it compiles: 64-bit MinGW-w64
# with the static Qt, libcurl and Hunspell of scripts/windows/toolchain.sh.

# Windows 10's API (its headers up to version 1809, for the TCP counters of
# platform/socket_progress_windows.cpp, which asks at run time), in its
# wide-character form; <windows.h> without its min and max macros; 64-bit
# file offsets. MinGW declares localtime_r only when asked for the POSIX
# thread-safe functions.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000006 UNICODE _UNICODE NOMINMAX
                        WIN32_LEAN_AND_MEAN _FILE_OFFSET_BITS=64 _POSIX_THREAD_SAFE_FUNCTIONS)

# The resource compiler for the programs' icon, manifest and version.
enable_language(RC)

# Gives the program `target` the resources of app/windows/program.rc.in,
# described as `description` in Explorer, and makes it a windowed program:
# started from the Start menu, no console window opens beside it.
function(morvane_windows_program target description)
  set(MORVANE_PROGRAM_ICO "${PROJECT_SOURCE_DIR}/app/icons/program.ico")
  set(MORVANE_PROGRAM_MANIFEST "${PROJECT_SOURCE_DIR}/app/windows/program.manifest")
  set(MORVANE_PROGRAM_DESCRIPTION "${description}")
  set(MORVANE_PROGRAM_FILE_NAME "${target}.exe")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/app/windows/program.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${MORVANE_PROGRAM_ICO};${MORVANE_PROGRAM_MANIFEST}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
