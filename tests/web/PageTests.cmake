# Read by CTest with the tests (a TEST_INCLUDE_FILES script that CMakeLists.txt writes, setting
# NODE, SOURCE_DIR (the folder of the test files), ENVIRONMENT and TIMEOUT): every test of the
# page's test files becomes a CTest test of its own, in Chromium and in Firefox, so that a
# failure says which check failed and the checks run side by side. A test is named by its file
# and its own name, blanks as _: web.page.phone.a_tap_on_the_screen_is_Space,... in Chromium,
# web.page.firefox.phone.... in Firefox. list.mjs, beside this script, lists the names anew each
# time, so they follow the files (no browser starts for that); run.mjs runs one.
# CTest reads this with no policies set: these are today's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.19...3.25)

file(GLOB files ${SOURCE_DIR}/*.test.mjs)
set(tools ${CMAKE_CURRENT_LIST_DIR})
execute_process(COMMAND ${NODE} ${tools}/list.mjs ${files} WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    # A file that does not load, or a name given twice: a failing test says which.
    add_test(web.page.list ${NODE} ${tools}/list.mjs --check ${files})
    set_tests_properties(web.page.list PROPERTIES WORKING_DIRECTORY ${SOURCE_DIR})
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(browser chromium firefox)
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            continue()
        endif()
        string(JSON file GET "${line}" file)
        string(JSON name GET "${line}" name)
        string(JSON id GET "${line}" id)
        get_filename_component(stem "${file}" NAME)
        string(REGEX REPLACE "\\.test\\.mjs$" "" stem "${stem}")
        if(browser STREQUAL "chromium")
            set(test "web.page.${stem}.${id}")
        else()
            set(test "web.page.${browser}.${stem}.${id}")
        endif()
        add_test("${test}" ${NODE} ${tools}/run.mjs "${file}" "${name}")
        # 77: a check this browser cannot make (one that needs Chromium's own protocol).
        set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY ${SOURCE_DIR} TIMEOUT ${TIMEOUT}
                             SKIP_RETURN_CODE 77 FIXTURES_REQUIRED page
                             ENVIRONMENT "NUMIRAX_BROWSER=${browser};${ENVIRONMENT}")
    endforeach()
endforeach()

cmake_policy(POP)
