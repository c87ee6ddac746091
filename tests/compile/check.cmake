# Compile checks that CTest runs (tests/CMakeLists.txt), as cmake -P scripts:
#
#   -DCHECK=cxx17    A public header (HEADER, below SOURCE_DIR) compiled with -std=c++17 must
#                    fail, and its first error must be the suite's message that C++20 is needed.
#   -DCHECK=version  platform/version.h, compiled with -std=c++20, must give the version macros of
#                    the project's version (MAJOR, MINOR, PATCH).
#
# Both need CXX (the compiler).
if(CHECK STREQUAL "cxx17")
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -I${SOURCE_DIR} -x c++ ${SOURCE_DIR}/${HEADER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled with -std=c++17")
  endif()
  string(REGEX MATCH "[^\n]*error[^\n]*" first_error "${out}")
  if(NOT first_error MATCHES "KYT needs C\\+\\+20 or later: compile with -std=c\\+\\+20")
    message(FATAL_ERROR "the first error is not the C++20 message:\n${out}")
  endif()
  message(STATUS "-std=c++17 stops with: ${first_error}")
elseif(CHECK STREQUAL "version")
  set(src ${CMAKE_CURRENT_BINARY_DIR}/kyt_version_check.cpp)
  file(WRITE ${src} "#include \"platform/version.h\"
static_assert(KYT_VERSION_MAJOR == ${MAJOR} && KYT_VERSION_MINOR == ${MINOR} &&
              KYT_VERSION_PATCH == ${PATCH}, \"version macros differ from the project version\");
#if KYT_VERSION != ${MAJOR} * 10000 + ${MINOR} * 100 + ${PATCH}
#error \"KYT_VERSION is not MAJOR * 10000 + MINOR * 100 + PATCH in #if\"
#endif
")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${GENERATED_DIR} ${src}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(REMOVE ${src})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "platform/version.h does not give ${MAJOR}.${MINOR}.${PATCH}:\n${out}")
  endif()
  message(STATUS "platform/version.h gives ${MAJOR}.${MINOR}.${PATCH}")
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
