# Shared helpers for tests and benchmarks.
#
# zivo_add_gtest(<name> SOURCES <files...> LIBS <targets...> [MAIN gtest|core|gui] [MEDIA] [TSAN]
#                [SINGLE_THREADED <files...>] [GLIB_STACKS])
#   One GoogleTest executable; every test case runs as its own CTest test, so `ctest -j` spreads them
#   over the cores. MAIN core or gui runs the cases inside a QCoreApplication or QGuiApplication
#   (tests/support). MEDIA makes the cases depend on the generated media fixtures (ZIVO_TEST_MEDIA).
#   TSAN keeps the executable in the thread-sanitizer build; the others are left out of it.
#   SINGLE_THREADED names source files (of SOURCES) whose cases run on the test's thread alone, with no
#   engine: the thread-sanitizer build has nothing to watch there and leaves them out.
#   GLIB_STACKS records full allocation stacks (slower), so leak reports through GLib, which is built
#   without frame pointers, reach the frames that the leak suppressions name.
# zivo_add_bench(<name> SOURCES <files...> LIBS <targets...>)
#   One Google Benchmark executable, run by scripts/bench.

include(GoogleTest)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

set(ZIVO_TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/media)
set(ZIVO_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizers)

function(zivo_test_environment out asan_extra)
  set(env
    QT_QPA_PLATFORM=offscreen
    ZIVO_TEST_MEDIA=${ZIVO_TEST_MEDIA_DIR}
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1${asan_extra}
    LSAN_OPTIONS=suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/ubsan.supp
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/tsan.supp)
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

function(zivo_add_gtest name)
  cmake_parse_arguments(arg "MEDIA;TSAN;GLIB_STACKS" "MAIN" "SOURCES;LIBS;SINGLE_THREADED" ${ARGN})
  if(ZIVO_TSAN_BUILD AND NOT arg_TSAN)
    return()
  endif()
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  foreach(file IN LISTS arg_SINGLE_THREADED)
    get_filename_component(file ${file} ABSOLUTE)
    if(NOT file IN_LIST arg_SOURCES)
      message(FATAL_ERROR "${name}: SINGLE_THREADED ${file} is not among its SOURCES")
    endif()
    if(ZIVO_TSAN_BUILD)
      list(REMOVE_ITEM arg_SOURCES ${file})
    endif()
  endforeach()
  if(NOT arg_MAIN OR arg_MAIN STREQUAL "gtest")
    set(main GTest::gtest_main)
  else()
    set(main zivo_test_main_${arg_MAIN})
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} zivo_test_support GTest::gmock ${main})
  target_compile_definitions(${name} PRIVATE ZIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # GoogleTest's, Qt's and the standard headers, parsed once per executable: the cost of the parse is
  # paid back from the second source file on.
  list(FILTER arg_SOURCES INCLUDE REGEX "\\.cpp$")
  list(LENGTH arg_SOURCES source_count)
  if(source_count GREATER 1)
    target_precompile_headers(${name} PRIVATE
      <gtest/gtest.h> <QCoreApplication> <QString>
      <algorithm> <atomic> <chrono> <functional> <memory> <optional> <string> <thread> <vector>)
  endif()
  set(props TIMEOUT 300)
  if(arg_MEDIA)
    list(APPEND props FIXTURES_REQUIRED media)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  # Test discovery flattens list-valued properties, so the environment is set on the discovered tests by
  # a file CTest includes after the discovery's own.
  set(asan_extra "")
  if(arg_GLIB_STACKS)
    set(asan_extra ":fast_unwind_on_malloc=0")
  endif()
  zivo_test_environment(env "${asan_extra}")
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file} "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

function(zivo_add_bench name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE ZIVO_TEST_MEDIA="${ZIVO_TEST_MEDIA_DIR}"
                                             ZIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
