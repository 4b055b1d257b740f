# Included by CTest (a TEST_INCLUDE_FILES entry written by zivo_add_gtest): registers one CTest test per
# GoogleTest suite of one executable, each running its suite's cases in a single process.
#
# Expects: zivo_cmake (the cmake program), zivo_exe (the test executable), zivo_prefix (test-name
# prefix), zivo_suites_file (where the registrations are cached), zivo_environment, zivo_fixtures (may
# be empty), zivo_working_dir, zivo_process_per_case (suites whose cases each need a process of their
# own: each case is then its own test, <prefix><suite>.<case>), zivo_long_running (suites of long-running
# cases: each its own test, with the longest time-out) and zivo_skip_exit_code (how a program
# whose run skipped a case and failed none ends).
#
# The cases are listed again only when the executable is newer than the cache, so a run after a build
# sees added or renamed cases without a new CMake configure.

# Half a minute a case, at least two minutes and at most five a suite: the slowest suite needs about
# twenty seconds on two cores, a few times that on a busy machine, and a hung case fails in minutes. A
# long-running case (a stress loop: two minutes on two busy cores under the thread sanitizer) gets the
# five minutes alone.
function(zivo_register test filter cases long)
  math(EXPR timeout "30 * ${cases}")
  if(timeout LESS 120)
    set(timeout 120)
  endif()
  if(timeout GREATER 300 OR long)
    set(timeout 300)
  endif()
  string(APPEND registrations
    "add_test([==[${test}]==] [==[${zivo_exe}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${zivo_working_dir}]==] "
    "TIMEOUT ${timeout} COST ${cases} SKIP_RETURN_CODE ${zivo_skip_exit_code} ENVIRONMENT [==[${zivo_environment}]==]")
  if(NOT zivo_fixtures STREQUAL "")
    string(APPEND registrations " FIXTURES_REQUIRED [==[${zivo_fixtures}]==]")
  endif()
  string(APPEND registrations ")\n")
  set(registrations "${registrations}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${zivo_exe}")
  # Not built: one test that fails as not found, so no run passes without the executable.
  add_test("${zivo_prefix}NOT_BUILT" "${zivo_exe}")
  return()
endif()

if(NOT EXISTS "${zivo_suites_file}" OR "${zivo_exe}" IS_NEWER_THAN "${zivo_suites_file}")
  # Listing needs neither the tests' environment nor the leak check at exit.
  execute_process(
    COMMAND "${zivo_cmake}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            "${zivo_exe}" --gtest_list_tests
    WORKING_DIRECTORY "${zivo_working_dir}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_result
    TIMEOUT 120)
  if(NOT listing_result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${zivo_exe} failed (${listing_result}):\n${listing}${listing_errors}")
  endif()

  # `--gtest_list_tests` prints each suite flush left ("Suite." or "Prefix/Suite.", perhaps followed by
  # "  # TypeParam = ...") and its cases indented below it.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
      set(case_names_${suite})
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      if(NOT case MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
        math(EXPR cases_${suite} "${cases_${suite}} + 1")
        list(APPEND case_names_${suite} "${case}")
      endif()
    endif()
  endforeach()

  set(registrations "")
  foreach(suite IN LISTS suites)
    list(FIND zivo_process_per_case "${suite}" per_case)
    list(FIND zivo_long_running "${suite}" long)
    if(long GREATER -1)
      set(long ON)
    else()
      set(long OFF)
    endif()
    if(per_case GREATER -1 OR long)
      foreach(case IN LISTS case_names_${suite})
        zivo_register("${zivo_prefix}${suite}.${case}" "${suite}.${case}" 1 ${long})
      endforeach()
    elseif(cases_${suite} GREATER 0)
      zivo_register("${zivo_prefix}${suite}" "${suite}.*" ${cases_${suite}} OFF)
    endif()
  endforeach()
  file(WRITE "${zivo_suites_file}" "${registrations}")
endif()

include("${zivo_suites_file}")
