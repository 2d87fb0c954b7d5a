# vellicor_add_gtest(<name> SOURCES ... [LIBS ...] [LABEL unit|desktop] [WM] [TIMEOUT s])
#
# Builds a GoogleTest executable and registers it with CTest under a tier label:
#   unit     native, no display (the default);
#   desktop  run by scripts/desktop-test.sh on its own Xvfb display inside dbus-run-session;
#            WM also starts openbox on that display first;
#   wine     every test of the mingw-w64 cross build, run through wine.
if(WIN32)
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
  add_executable(${name} ${T_SOURCES})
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
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_LABEL STREQUAL "unit")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# vellicor_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir> [SECONDS s] [MALLOC_LIMIT_MB m])
# A libFuzzer target, built only with VELLICOR_FUZZ (clang); the "fuzz" tier runs it for a
# bounded time from the committed seed corpus. Any crash or sanitizer report fails the test,
# and so does one allocation of MALLOC_LIMIT_MB or more (default: the 2048 MB RSS limit).
function(vellicor_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;SECONDS;MALLOC_LIMIT_MB" "SOURCES;LIBS" ${ARGN})
  if(NOT VELLICOR_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} -fsanitize=fuzzer)
  set(limits "-rss_limit_mb=2048")
  if(F_MALLOC_LIMIT_MB)
    string(APPEND limits " -malloc_limit_mb=${F_MALLOC_LIMIT_MB}")
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${F_SECONDS} -timeout=10 ${limits} -print_final_stats=1 '${work}' '${F_CORPUS}'"
                   $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
