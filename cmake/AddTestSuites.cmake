# Run by CTest when it starts (a test-include file, see qw_folder_tests): registers one test per
# GoogleTest suite of a test executable. Each test process starts a Qt application, which costs far more
# than most tests themselves (under the sanitizers several seconds), so a process per suite instead of a
# process per test makes the run several times shorter while a failure still names its suite, and the
# output names the test.
# The suites run at a lower priority than the real-window tests beside them, as a background job runs on a
# desktop: the program in a real window gets a processor as soon as it has work, instead of waiting its turn
# behind them and stretching its test several times over, and they take the processor time it leaves.
# Expects: qw_test_executable, qw_test_list (the generated test file), qw_test_label, qw_long_suites (the
# suites CTest starts first).

if(NOT EXISTS "${qw_test_executable}")
  get_filename_component(executable_name "${qw_test_executable}" NAME)
  add_test("${executable_name}_NOT_BUILT" "${qw_test_executable}")
  return()
endif()

# Listed again when the executable, the including file (which names the long suites) or this file is newer.
if(NOT EXISTS "${qw_test_list}" OR "${qw_test_executable}" IS_NEWER_THAN "${qw_test_list}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${qw_test_list}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${qw_test_list}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${qw_test_executable}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE listing_result ERROR_VARIABLE listing_errors
                  TIMEOUT 300)
  if(NOT listing_result EQUAL 0)
    message(FATAL_ERROR "${qw_test_executable} could not list its tests (${listing_result}):\n${listing_errors}")
  endif()

  # The listing names a suite on a line of its own ("Suite." or "Instance/Suite/0.  # TypeParam = ..."),
  # and its tests below it, indented. Suites whose tests are all disabled (the children that crash tests
  # start on purpose) are left out, as GoogleTest leaves them out of a run.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite MATCHES "^DISABLED_|/DISABLED_"
           AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  set(content "")
  foreach(suite IN LISTS suites)
    # CTest reads this file without the project's policies, so no if(IN_LIST).
    list(FIND qw_long_suites "${suite}" long_suite_index)
    set(cost 0)
    if(long_suite_index GREATER -1)
      set(cost 50)
    endif()
    string(APPEND content
      "add_test([==[${suite}]==] nice -n 10 [==[${qw_test_executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${qw_test_label}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 900 COST ${cost})\n")
  endforeach()
  file(WRITE "${qw_test_list}" "${content}")
endif()

include("${qw_test_list}")
