# Shared helpers for tests and benchmarks.
#
# zivo_add_gtest(<name> SOURCES <files...> LIBS <targets...> [MAIN gtest|core|gui] [MEDIA] [TSAN]
#                [SINGLE_THREADED <files...>] [PROCESS_PER_CASE <suites...>]
#                [LONG_RUNNING <suites...>])
#   One GoogleTest executable. Each of its suites is one CTest test, <name>/<suite>, that runs the
#   suite's cases in one process: a sanitized process costs seconds to start and to check for leaks at
#   exit, too much to pay for every case. `ctest -j` spreads the suites over the cores. A suite that
#   skipped a case and failed none is reported as skipped: its program ends with ZIVO_TEST_SKIP_EXIT_CODE
#   (tests/support/TestRunEnd.h, which a program with a main() of its own calls too). MAIN core or gui
#   runs the cases inside a QCoreApplication or QGuiApplication (tests/support). MEDIA makes the
#   cases depend on the generated media fixtures (ZIVO_TEST_MEDIA).
#   TSAN keeps the executable in the thread-sanitizer build; the others are left out of it.
#   SINGLE_THREADED names source files (of SOURCES) whose cases run on the test's thread alone, with no
#   engine: the thread-sanitizer build has nothing to watch there and leaves them out.
#   PROCESS_PER_CASE names suites whose cases each need a fresh process (process-wide state that a case
#   cannot reset, such as Qt's session-bus connection): each of their cases is a test of its own.
#   LONG_RUNNING names suites of stress loops that take minutes on a busy machine: each of their cases is
#   a test of its own, with the longest time-out.
# zivo_add_bench(<name> SOURCES <files...> LIBS <targets...>)
#   One Google Benchmark executable, run by scripts/bench. Building it makes the media it plays
#   (bench_media, in bench/CMakeLists.txt).

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Build trees of one checkout may share the generated media (scripts/test makes them once for both
# sanitizer trees).
set(ZIVO_TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/media CACHE PATH "Where the generated test media are made")
set(ZIVO_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizers)
# Automake's code for a skipped test: neither GoogleTest's failure (1) nor a sanitizer's report.
set(ZIVO_TEST_SKIP_EXIT_CODE 77)

# The thread sanitizer ignores what uninstrumented libraries (the engine, its decoders, Qt) read and
# write through the C library's memory functions: their own locks, futexes and atomics are invisible to
# it, so their hand-overs between their own threads would read as races. Our own code's accesses are
# still checked.
function(zivo_test_environment out)
  set(env
    QT_QPA_PLATFORM=offscreen
    ZIVO_TEST_MEDIA=${ZIVO_TEST_MEDIA_DIR}
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
    LSAN_OPTIONS=suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/ubsan.supp
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/tsan.supp)
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

function(zivo_add_gtest name)
  cmake_parse_arguments(arg "MEDIA;TSAN" "MAIN" "SOURCES;LIBS;SINGLE_THREADED;PROCESS_PER_CASE;LONG_RUNNING" ${ARGN})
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
  if(NOT arg_MAIN)
    set(arg_MAIN gtest)
  endif()
  set(main zivo_test_main_${arg_MAIN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} zivo_test_support GTest::gmock ${main})
  target_compile_definitions(${name} PRIVATE ZIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(ZIVO_SANITIZER)
    # The tests' own code only drives the product, which keeps its optimisation; unoptimised, it
    # compiles in two thirds of the time.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # GoogleTest's, Qt's and the standard headers, parsed once per executable: the cost of the parse is
  # paid back from the second source file on.
  list(FILTER arg_SOURCES INCLUDE REGEX "\\.cpp$")
  list(LENGTH arg_SOURCES source_count)
  if(source_count GREATER 1)
    target_precompile_headers(${name} PRIVATE
      <gtest/gtest.h> <QCoreApplication> <QString>
      <algorithm> <atomic> <chrono> <functional> <memory> <optional> <string> <thread> <vector>)
  endif()
  zivo_test_environment(env)
  set(fixtures "")
  if(arg_MEDIA)
    set(fixtures media)
  endif()
  # CTest lists the suites when it starts, after the build (cmake/ZivoTestSuites.cmake).
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(zivo_cmake [==[${CMAKE_COMMAND}]==])
set(zivo_exe [==[$<TARGET_FILE:${name}>]==])
set(zivo_prefix [==[${name}/]==])
set(zivo_suites_file [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(zivo_environment [==[${env}]==])
set(zivo_fixtures [==[${fixtures}]==])
set(zivo_working_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(zivo_process_per_case [==[${arg_PROCESS_PER_CASE}]==])
set(zivo_long_running [==[${arg_LONG_RUNNING}]==])
set(zivo_skip_exit_code ${ZIVO_TEST_SKIP_EXIT_CODE})
include([==[${PROJECT_SOURCE_DIR}/cmake/ZivoTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

function(zivo_add_bench name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE ZIVO_TEST_MEDIA="${ZIVO_TEST_MEDIA_DIR}"
                                             ZIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${name} bench_media)
endfunction()
