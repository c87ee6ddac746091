# One function sets up every library target of the suite the same way.
#
# kyt_add_library(<name> <export-name> DIR <source dir> [DEPS <targets>...] [PRIVATE_DEPS ...]
#                 [PCH <headers>...] [EXCLUDE <sub-folders>...] [PUBLIC_HEADERS <globs>...]
#                 [INTERNAL <headers>...])
#   Builds a shared library from every .cpp below <source dir> (but those of the EXCLUDE
#   sub-folders, which another library builds), versioned with the project
#   version and soname, exporting every public symbol. Its public headers are those that the
#   PUBLIC_HEADERS globs (default *.h, relative to <source dir>) find, less the EXCLUDE
#   sub-folders and the INTERNAL headers (headers beside the public ones that are not part of
#   the interface); they join KYT_PUBLIC_HEADERS, from which kyt_installed_headers finds what
#   cmake/KytInstall.cmake installs. The installed library finds its
#   sibling libraries through a RUNPATH of $ORIGIN. The library joins KYT_LIBRARIES, from
#   which cmake/KytInstall.cmake makes the package's components and pkg-config files; DEPS
#   name the suite's libraries it needs (and Threads::Threads). With KYT_PCH, the standard
#   headers most sources use, the suite's string header and the PCH headers (the package's own
#   most used headers) are precompiled once for the library's sources.

set(KYT_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports -Wrestrict from inside libstdc++ for u"..." + String(...) at -O2 and above,
  # a false positive fixed in GCC 13 (GCC bug 105329); it says nothing about our code.
  list(APPEND KYT_WARNINGS -Wno-restrict)
endif()
if(KYT_WERROR)
  list(APPEND KYT_WARNINGS -Werror)
endif()
set(KYT_FP_FLAGS -ffp-contract=off -fno-fast-math)

# Precompiled with KYT_PCH for every library, test program and fuzz target: most sources
# include them, and parsing them took the larger part of compiling a short source.
# Precompiled headers with clang only: GCC 12 loses the system-header status of the standard
# headers in a precompiled header and then reports its false -Wstringop-overflow from inside
# libstdc++; the g++ builds also keep proving that every source includes what it uses.
set(KYT_USE_PCH OFF)
if(KYT_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(KYT_USE_PCH ON)
  # Without a time stamp in it, ccache can cache a precompiled header and what uses it.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  # The sources name their precompiled header as a driver option (CMake passes it behind -Xclang),
  # which ccache rewrites relative to the build folder, so that their command lines are the same
  # in every clone (cmake/ccache-launch.sh makes the header's checksum folder-independent too).
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include-pch <PCH_FILE>)
endif()
set(KYT_PCH_HEADERS <algorithm> <cmath> <cstdint> <cstring> <limits> <memory> <string> <utility>
                    <vector> [["platform/rtl/strings.h"]])

function(kyt_common_options target)
  target_compile_options(${target} PRIVATE ${KYT_WARNINGS} ${KYT_FP_FLAGS})
  if(KYT_SANITIZE OR KYT_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(KYT_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

set_property(GLOBAL PROPERTY KYT_LIBRARIES "")
set_property(GLOBAL PROPERTY KYT_PUBLIC_HEADERS "")
set_property(GLOBAL PROPERTY KYT_INTERNAL_HEADERS "")

function(kyt_add_library name export_name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS;PCH;EXCLUDE;PUBLIC_HEADERS;INTERNAL"
                        ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  # Headers as paths relative to the source folder, as the tree includes them.
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  if(NOT ARG_PUBLIC_HEADERS)
    set(ARG_PUBLIC_HEADERS *.h)
  endif()
  list(TRANSFORM ARG_PUBLIC_HEADERS PREPEND ${ARG_DIR}/)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${ARG_PUBLIC_HEADERS})
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${ARG_DIR}/${sub}/")
    list(FILTER headers EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  list(TRANSFORM ARG_INTERNAL PREPEND ${dir}/)
  foreach(internal IN LISTS ARG_INTERNAL)
    if(NOT internal IN_LIST headers)
      message(FATAL_ERROR "${name}: the internal header ${internal} is none of its headers")
    endif()
  endforeach()
  list(REMOVE_ITEM headers ${ARG_INTERNAL})
  set_property(GLOBAL APPEND PROPERTY KYT_PUBLIC_HEADERS ${headers})
  set_property(GLOBAL APPEND PROPERTY KYT_INTERNAL_HEADERS ${ARG_INTERNAL})
  add_library(${name} SHARED ${srcs})
  add_library(KYT::${export_name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    EXPORT_NAME ${export_name}
    INSTALL_RPATH "$ORIGIN")
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kyt>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  kyt_common_options(${name})
  if(KYT_USE_PCH)
    target_precompile_headers(${name} PRIVATE ${KYT_PCH_HEADERS} ${ARG_PCH})
  endif()
  if(KYT_BUILD_FUZZ)
    # Coverage feedback for libFuzzer; the fuzz targets link its runtime, and the tests and
    # examples of the same build use these very libraries.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  set_property(GLOBAL APPEND PROPERTY KYT_LIBRARIES ${name})
endfunction()

# kyt_installed_headers(<out-var>)
#   The headers that an installation holds, as paths relative to the source folder (sorted):
#   the public headers of every library (KYT_PUBLIC_HEADERS) and every header of the tree that
#   they include, directly or through others. Includes are read from the lines
#   #include "<path>", root-relative as the tree writes them; one that names no file of the tree
#   (a standard or system header is written with <>) is passed over. Each header read becomes a
#   dependency of the configure step, so that an include added to it is followed.
function(kyt_installed_headers out)
  get_property(todo GLOBAL PROPERTY KYT_PUBLIC_HEADERS)
  set(done)
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST done)
      continue()
    endif()
    list(APPEND done ${header})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included
                           "${line}")
      if(NOT included IN_LIST done AND EXISTS ${PROJECT_SOURCE_DIR}/${included}
         AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${included})
        list(APPEND todo ${included})
      endif()
    endforeach()
  endwhile()
  list(SORT done)
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# Test support that every suite shares: the data and build folders reach the tests through
# tests/support/test_paths.h, included into every test source from the command line, and one
# small source that alone holds the absolute paths (so the compiler cache serves every other test
# object to any clone of the tree). The folders are run-time strings: tests join them as
# std::string(KYT_TEST_DATA_DIR) + "/name", not by writing a literal beside them. KYT_TEST_FLAGS are added to the test programs' options (the
# test preset compiles the test code without optimisation; the libraries under test keep theirs).
function(kyt_test_support target)
  # read_fault.cpp defines the C library's read functions for the program (the fault injection
  # of tests/support/read_fault.h); the shared libraries' calls reach them through the program's
  # dynamic symbols.
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_paths.cpp
                                   ${PROJECT_SOURCE_DIR}/tests/support/read_fault.cpp)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=read
                      -Wl,--export-dynamic-symbol=pread -Wl,--export-dynamic-symbol=pread64)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/tests/support/test_paths.cpp TARGET_DIRECTORY ${target}
               PROPERTY COMPILE_DEFINITIONS KYT_TEST_DATA_PATH="${PROJECT_SOURCE_DIR}/tests/data"
                                            KYT_BINARY_PATH="${PROJECT_BINARY_DIR}")
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/test_paths.h
                                           ${KYT_TEST_FLAGS})
  if(KYT_USE_PCH)
    # One precompiled header for every test program (they are compiled alike).
    get_property(owner GLOBAL PROPERTY KYT_TEST_PCH_OWNER)
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${target} PRIVATE ${KYT_PCH_HEADERS} <gtest/gtest.h>)
      set_property(GLOBAL PROPERTY KYT_TEST_PCH_OWNER ${target})
    endif()
  endif()
endfunction()

# kyt_add_gtest(<executable> [SHARDS <n>])
#   Runs a GoogleTest executable under CTest as <n> processes (default 8), each running every
#   n-th test (GoogleTest's sharding), named <executable>.<i>of<n>. One process per test would
#   spend more time starting processes under the sanitizers than running the tests; a few shards
#   keep every core busy. A test that hangs ends its shard at the presets' time-out, and the
#   shard's output then ends with the "[ RUN      ]" line of that test.
function(kyt_add_gtest exe)
  cmake_parse_arguments(ARG "" "SHARDS" "" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 8)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}.${i}of${ARG_SHARDS} COMMAND ${exe})
    set_tests_properties(${exe}.${i}of${ARG_SHARDS} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# kyt_add_test_suite(<package> DEPS <targets>... [SHARDS <n>])
#   One GoogleTest executable kyt_<package>_tests from every tests/<package>/**.cpp (a new test
#   file needs no edit here: the folder is searched again at every build), linked with DEPS,
#   run as <n> shards (kyt_add_gtest).
function(kyt_add_test_suite pkg)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pkg}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe kyt_${pkg}_tests)
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                        ${CMAKE_DL_LIBS} Threads::Threads)
  kyt_common_options(${exe})
  kyt_test_support(${exe})
  if(ARG_SHARDS)
    kyt_add_gtest(${exe} SHARDS ${ARG_SHARDS})
  else()
    kyt_add_gtest(${exe})
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/KytResources.cmake)
