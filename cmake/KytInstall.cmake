# Installs the libraries of KYT_LIBRARIES, their headers, a CMake package config with one
# component per library (KYT::<export name>) and pkg-config files: kyt-<export name>.pc per
# library and kyt.pc for all of them. Everything is made from the lists, so a new package needs
# no edit here.
include(CMakePackageConfigHelpers)

# The public headers and the detail headers they include (kyt_installed_headers), each to
# include/kyt/<its folder in the tree>, so that the tree's include lines work unchanged. The
# all-headers check (tests/CMakeLists.txt) compiles this same list in one translation unit.
kyt_installed_headers(kyt_headers)
foreach(header IN LISTS kyt_headers)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kyt/${dir})
endforeach()

get_property(kyt_libs GLOBAL PROPERTY KYT_LIBRARIES)
install(TARGETS ${kyt_libs} EXPORT KYTTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kyt)
install(EXPORT KYTTargets NAMESPACE KYT:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KYT)

set(KYT_COMPONENTS "")
foreach(lib IN LISTS kyt_libs)
  get_target_property(export_name ${lib} EXPORT_NAME)
  list(APPEND KYT_COMPONENTS ${export_name})
endforeach()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KYTConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KYTConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KYT)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KYTConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KYTConfig.cmake ${PROJECT_BINARY_DIR}/KYTConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KYT)

# pkg-config: consumers receive clean absolute paths. The files are written with a placeholder
# for the prefix, which the install step replaces with the prefix it installs to (so that
# cmake --install --prefix works); every path derives from the prefix variable, so an installed
# tree that is moved is found by pkg-config --define-prefix, which takes the prefix from the
# files' own folder (<prefix>/lib/pkgconfig).
set(kyt_pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(kyt_pc_libdir "${CMAKE_INSTALL_LIBDIR}")
endif()
set(kyt_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(kyt_pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
endif()
set(kyt_pc_head "prefix=@KYT_PC_PREFIX@\nlibdir=${kyt_pc_libdir}\nincludedir=${kyt_pc_includedir}\n\n")

set(kyt_pc_all "")
foreach(lib IN LISTS kyt_libs)
  get_target_property(export_name ${lib} EXPORT_NAME)
  get_target_property(output_name ${lib} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${lib})
  endif()
  # The public dependencies: the suite's own libraries become Requires, threads -pthread.
  get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
  set(requires "")
  set(thread_flag "")
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      get_target_property(aliased ${dep} ALIASED_TARGET)
      if(aliased)
        set(dep ${aliased})
      endif()
    endif()
    if(dep IN_LIST kyt_libs)
      get_target_property(dep_export ${dep} EXPORT_NAME)
      list(APPEND requires kyt-${dep_export})
    elseif(dep STREQUAL "Threads::Threads")
      set(thread_flag " -pthread")
    else()
      message(FATAL_ERROR "${lib}: public dependency ${dep} has no pkg-config counterpart; "
                          "teach cmake/KytInstall.cmake how to state it")
    endif()
  endforeach()
  list(JOIN requires ", " requires)
  set(pc "${PROJECT_BINARY_DIR}/pkgconfig/kyt-${export_name}.pc")
  file(GENERATE OUTPUT ${pc} CONTENT
"${kyt_pc_head}Name: kyt-${export_name}
Description: KYT ${export_name} package (lib${output_name})
Version: ${PROJECT_VERSION}
Requires: ${requires}
Cflags: -I\${includedir}/kyt${thread_flag}
Libs: -L\${libdir} -l${output_name}${thread_flag}
")
  install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  list(APPEND kyt_pc_all kyt-${export_name})
endforeach()

list(TRANSFORM kyt_pc_all APPEND ".pc" OUTPUT_VARIABLE kyt_pc_names)
list(APPEND kyt_pc_names kyt.pc)
list(JOIN kyt_pc_all ", " kyt_pc_all)
list(JOIN KYT_COMPONENTS " " kyt_pc_components)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/pkgconfig/kyt.pc CONTENT
"${kyt_pc_head}Name: kyt
Description: KYT, every package: ${kyt_pc_components}
Version: ${PROJECT_VERSION}
Requires: ${kyt_pc_all}
")
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/kyt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed files get the prefix of this installation, as a normalized absolute path.
install(CODE "set(kyt_pc_names \"${kyt_pc_names}\")
set(kyt_pc_dir \"${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")
install(CODE [[
  get_filename_component(kyt_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  if(NOT IS_ABSOLUTE "${kyt_pc_dir}")
    set(kyt_pc_dir "${CMAKE_INSTALL_PREFIX}/${kyt_pc_dir}")
  endif()
  foreach(kyt_pc IN LISTS kyt_pc_names)
    file(READ "$ENV{DESTDIR}${kyt_pc_dir}/${kyt_pc}" kyt_text)
    string(REPLACE "@KYT_PC_PREFIX@" "${kyt_prefix}" kyt_text "${kyt_text}")
    file(WRITE "$ENV{DESTDIR}${kyt_pc_dir}/${kyt_pc}" "${kyt_text}")
  endforeach()
]])
