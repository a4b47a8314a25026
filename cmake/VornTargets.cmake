# Helpers shared by the platform stand-ins and the controller library.

function(vorn_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VORN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis under the sanitizers reports boost::optional
    # members as maybe-uninitialized where they are not.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(VORN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vorn_library(<target> <folder> [INCLUDE <dir>] [DEPS <targets>...])
# Every .cpp below <folder> belongs to the target; a folder of headers only
# becomes an INTERFACE library. INCLUDE is the root its headers are included from.
# Every library follows BUILD_SHARED_LIBS, so a program links each one once:
# all shared (each library's code and static data live in its own .so), or all
# static (the controller's archive with the platform archives as its public
# link dependencies). A static platform library inside a shared controller
# would put a second copy of it into every consumer that links it too.
function(vorn_library target folder)
  cmake_parse_arguments(ARG "" "INCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
  if(sources)
    add_library(${target} ${sources} ${headers})
    # Installed side by side: each finds the libraries it depends on next to it.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    set(scope PUBLIC)
    vorn_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${target} ${scope} ${ARG_DEPS})
  if(ARG_INCLUDE)
    target_include_directories(${target} ${scope}
      $<BUILD_INTERFACE:${ARG_INCLUDE}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/Vorn>)
  endif()
  set_property(GLOBAL APPEND PROPERTY VORN_EXPORTED_TARGETS ${target})
  add_library(Vorn::${target} ALIAS ${target})
endfunction()

# One test binary per folder of tests/: every .cpp of the folder, linked
# against everything the project builds.
function(vorn_test_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${folder}")
  string(REPLACE "/" "_" name "${rel}")
  set(target "test_${name}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE Controller VornTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  vorn_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${rel}")
endfunction()
