# Preprocesses a file that includes HEADER with the include folders of a
# library (INCLUDES), and checks the outcome: EXPECT "seen" when the header
# must be found, "unseen" when the compiler must not find it.
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags "")
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(
  COMMAND "${CXX}" -std=c++20 -fPIC -E -o /dev/null ${flags} "-DPROBE_HEADER=\"${HEADER}\"" "${PROBE}"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(EXPECT STREQUAL "seen" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should be seen:\n${errors}")
elseif(EXPECT STREQUAL "unseen")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} is seen, though the library does not link its folder")
  elseif(NOT errors MATCHES "${HEADER}: No such file")
    message(FATAL_ERROR "the probe failed for another reason:\n${errors}")
  endif()
endif()
