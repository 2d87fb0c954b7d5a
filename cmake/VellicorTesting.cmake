# vellicor_add_gtest(<name> SOURCES ... [LIBS ...] [LABEL unit|desktop] [WM] [TIMEOUT s])
#
# Builds a GoogleTest executable and registers it with CTest under a tier label:
#   unit     native, no display (the default);
#   desktop  run by scripts/desktop-test.sh on its own Xvfb display inside dbus-run-session;
#            WM also starts openbox on that display first;
#   wine     every test of the mingw-w64 cross build, run through wine.
# Unit tests under VELLICOR_SANITIZE_DIRS also carry the label "sanitize": the asan preset
# builds only those (target `sanitize_tests`, with the fuzzers) and runs them again.
#
# With VELLICOR_TESTS off (scripts/run.sh builds only the application) GoogleTest is not
# needed: the test executables are still declared, so that their CMakeLists can set
# properties on them, but they are left out of the default build and never linked with it.
option(VELLICOR_TESTS "Build the test executables (needs GoogleTest)" ON)
set(VELLICOR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)  # mingw build: wine's prefix for tests
set(VELLICOR_SANITIZE_DIRS app/store app/core platform/channel runner/common
    CACHE STRING "Source folders whose unit tests the sanitizer tier runs")

# Whether the current source folder lies in one of VELLICOR_SANITIZE_DIRS.
function(vellicor_in_sanitize_scope out)
  file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} FALSE PARENT_SCOPE)
  foreach(dir IN LISTS VELLICOR_SANITIZE_DIRS)
    if(here STREQUAL dir OR here MATCHES "^${dir}/")
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

if(NOT VELLICOR_TESTS)
  set(VELLICOR_GTEST_LIBS "")
elseif(WIN32)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(VELLICOR_GTEST_LIBS gtest gmock gtest_main)
else()
  find_package(GTest REQUIRED)
  set(VELLICOR_GTEST_LIBS GTest::gtest GTest::gmock GTest::gtest_main)
endif()

function(vellicor_add_gtest name)
  cmake_parse_arguments(T "WM" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(WIN32)
    set(T_LABEL wine)
  endif()
  if(VELLICOR_TESTS)
    add_executable(${name} ${T_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${VELLICOR_GTEST_LIBS})
  if(T_LABEL STREQUAL "desktop")
    set(wm "")
    if(T_WM)
      set(wm "--wm")
    endif()
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/desktop-test.sh ${wm} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(labels ${T_LABEL})
  if(T_LABEL STREQUAL "unit")
    vellicor_in_sanitize_scope(sanitize)
    if(sanitize)
      list(APPEND labels sanitize)
      set_property(GLOBAL APPEND PROPERTY VELLICOR_SANITIZE_TARGETS ${name})
    endif()
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
  if(WIN32)
    # scripts/wine-run.sh runs the test in the build folder's own wine prefix.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEPREFIX=${VELLICOR_WINEPREFIX}")
  endif()
  if(T_LABEL STREQUAL "unit")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# vellicor_add_test_library(<name> SOURCES ... [LIBS ...])
# A static library of test code shared by several test executables of a folder (a main, test
# helpers), compiled once; linked with GoogleTest, and left out of builds without tests.
function(vellicor_add_test_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  if(VELLICOR_TESTS)
    add_library(${name} STATIC ${L_SOURCES})
  else()
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${L_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC ${L_LIBS} ${VELLICOR_GTEST_LIBS})
endfunction()

# vellicor_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir> [SECONDS s])
# A libFuzzer target, built only with VELLICOR_FUZZ (clang); the "fuzz" tier runs it for a
# bounded time from the committed seed corpus. Any crash or sanitizer report fails the test.
function(vellicor_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT VELLICOR_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  add_executable(${name} ${F_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELLICOR_SANITIZE_TARGETS ${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${work}' '${F_CORPUS}'"
                   $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# vellicor_add_sanitize_target(): the target `sanitize_tests`, which builds the unit tests of
# VELLICOR_SANITIZE_DIRS and the fuzzers; called once, after every folder has been added.
function(vellicor_add_sanitize_target)
  get_property(targets GLOBAL PROPERTY VELLICOR_SANITIZE_TARGETS)
  add_custom_target(sanitize_tests)
  if(targets)
    add_dependencies(sanitize_tests ${targets})
  endif()
endfunction()
