# Shared helpers for tests and benchmarks.
#
# zivo_add_gtest(<name> SOURCES <files...> LIBS <targets...> [MAIN gtest|core|gui] [MEDIA] [TSAN] [GLIB_STACKS])
#   One GoogleTest executable; every test case runs as its own CTest test, so `ctest -j` spreads them
#   over the cores. MAIN core or gui runs the cases inside a QCoreApplication or QGuiApplication
#   (tests/support). MEDIA makes the cases depend on the generated media fixtures (ZIVO_TEST_MEDIA).
#   TSAN keeps the executable in the thread-sanitizer build; the others are left out of it.
#   GLIB_STACKS records full allocation stacks (slower), so leak reports through GLib, which is built
#   without frame pointers, reach the frames that the leak suppressions name.
# zivo_add_bench(<name> SOURCES <files...> LIBS <targets...>)
#   One Google Benchmark executable, run by scripts/bench.

include(GoogleTest)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

set(ZIVO_TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/media)
set(ZIVO_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizers)

# The thread sanitizer ignores what uninstrumented libraries (the engine, its decoders, Qt) read and
# write through the C library's memory functions: their own locks, futexes and atomics are invisible to
# it, so their hand-overs between their own threads would read as races. Our own code's accesses are
# still checked.
function(zivo_test_environment out asan_extra)
  set(env
    QT_QPA_PLATFORM=offscreen
    ZIVO_TEST_MEDIA=${ZIVO_TEST_MEDIA_DIR}
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1${asan_extra}
    LSAN_OPTIONS=suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/ubsan.supp
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${ZIVO_SANITIZER_SUPPRESSIONS}/tsan.supp)
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

function(zivo_add_gtest name)
  cmake_parse_arguments(arg "MEDIA;TSAN;GLIB_STACKS" "MAIN" "SOURCES;LIBS" ${ARGN})
  if(ZIVO_TSAN_BUILD AND NOT arg_TSAN)
    return()
  endif()
  if(NOT arg_MAIN OR arg_MAIN STREQUAL "gtest")
    set(main GTest::gtest_main)
  else()
    set(main zivo_test_main_${arg_MAIN})
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} zivo_test_support GTest::gmock ${main})
  target_compile_definitions(${name} PRIVATE ZIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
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
