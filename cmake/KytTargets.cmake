# One function sets up every library target of the suite the same way.
#
# kyt_add_library(<name> <export-name> DIR <source dir> [DEPS <targets>...] [PRIVATE_DEPS ...])
#   Builds a shared library from every .cpp below <source dir>, versioned with the project
#   version and soname, exporting every public symbol. Headers below <source dir> are
#   installed to include/kyt/<dir name>/ keeping sub-folders. The installed library finds its
#   sibling libraries through a RUNPATH of $ORIGIN. The library joins KYT_LIBRARIES, from
#   which cmake/KytInstall.cmake makes the package's components and pkg-config files; DEPS
#   name the suite's libraries it needs (and Threads::Threads).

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

function(kyt_common_options target)
  target_compile_options(${target} PRIVATE ${KYT_WARNINGS} ${KYT_FP_FLAGS})
  if(KYT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(KYT_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(KYT_BUILD_FUZZ)
    # Coverage feedback for libFuzzer in every library; the fuzz targets link the runtime.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endif()
endfunction()

set_property(GLOBAL PROPERTY KYT_LIBRARIES "")

function(kyt_add_library name export_name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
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
  get_filename_component(dirname ${ARG_DIR} NAME)
  install(DIRECTORY ${ARG_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kyt/${dirname}
          FILES_MATCHING PATTERN "*.h")
  set_property(GLOBAL APPEND PROPERTY KYT_LIBRARIES ${name})
endfunction()

# kyt_add_test_suite(<package>) : one GoogleTest executable per package from tests/<package>/*.cpp
function(kyt_add_test_suite pkg)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pkg}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(kyt_${pkg}_tests ${srcs})
  target_link_libraries(kyt_${pkg}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                        ${CMAKE_DL_LIBS} Threads::Threads)
  target_compile_definitions(kyt_${pkg}_tests PRIVATE
    KYT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KYT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  kyt_common_options(kyt_${pkg}_tests)
  gtest_discover_tests(kyt_${pkg}_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "KYT_TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/KytResources.cmake)
