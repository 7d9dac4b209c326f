# Fails when the test program PROGRAM holds a test that FILTER selects (cmake -DPROGRAM=... -DFILTER=... -P):
# given the negation of every test file's filter, it lists the tests that no file's test runs.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests "--gtest_filter=${FILTER}"
                OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result})")
endif()
string(REGEX MATCHALL "\n  [^\n]+" unassigned "${listed}")
if(unassigned)
  message(FATAL_ERROR "tests of ${PROGRAM} that no test file runs (a test macro the build does not read?):\n${listed}")
endif()
