# Build helpers shared by every folder.
#
# Each source folder becomes one static library named after the folder; its sources are found by glob, so
# adding a file needs no edit here. Each library links the libraries it calls (CORVANE_USES_<folder>), and
# those stand on the floors beneath it (cmake/CheckIncludeRules.cmake) or before it on its own floor, in the
# order of CORVANE_PROGRAM_FOLDERS: the link order follows from these lists, without a rescanned group.

set(CORVANE_PROGRAM_FOLDERS
    resources foundation controls definitions commandbar layout app view frame login custom_commands lists
    frame_commands)

set(CORVANE_USES_platform PkgConfig::UNWIND PkgConfig::XCB PkgConfig::X11 ${CMAKE_DL_LIBS})
set(CORVANE_USES_substitutes platform OpenSSL::Crypto ZLIB::ZLIB)
set(CORVANE_USES_services platform)
set(CORVANE_USES_resources "")
set(CORVANE_USES_foundation resources services platform)
set(CORVANE_USES_controls platform)
set(CORVANE_USES_definitions controls foundation services platform)
set(CORVANE_USES_commandbar controls foundation services platform)
set(CORVANE_USES_layout commandbar definitions controls foundation services platform)
set(CORVANE_USES_app layout commandbar definitions controls foundation services platform)
set(CORVANE_USES_view app layout commandbar controls foundation services platform)
set(CORVANE_USES_frame view app layout commandbar definitions controls foundation services platform)
set(CORVANE_USES_login frame view app commandbar definitions controls foundation services platform
    Boost::system Boost::date_time Boost::random OpenSSL::SSL OpenSSL::Crypto)
set(CORVANE_USES_custom_commands frame app layout commandbar definitions controls foundation services platform)
set(CORVANE_USES_lists frame app layout commandbar definitions controls foundation services platform)
set(CORVANE_USES_frame_commands
    lists custom_commands login frame view app layout commandbar definitions controls foundation services platform)

set(CORVANE_LIBRARIES "")

function(corvane_add_folder_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  # Files that belong to a helper program or other special rule live under a "programs" sub-folder.
  list(FILTER sources EXCLUDE REGEX "/programs/")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_library(${folder} STATIC ${sources})
  target_include_directories(${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${folder} PUBLIC ${CORVANE_USES_${folder}}
                        Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network Threads::Threads)
  corvane_precompile_headers(optimised ${folder})
  set(CORVANE_LIBRARIES ${CORVANE_LIBRARIES} ${folder} PARENT_SCOPE)
endfunction()

# corvane_all: every library, for the program, the tests and the benchmarks; the libraries bring what they
# call along. With every build each library also links on its own, all of it, against only what it declares
# (a program "linkfloor_<folder>" that is not run): a call up a floor, or to a library it does not declare, is
# an undefined reference there. (Not in the fuzz build, whose programs link with the sanitizers.)
function(corvane_finish_libraries)
  add_library(corvane_all INTERFACE)
  target_include_directories(corvane_all INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(corvane_all INTERFACE ${CORVANE_LIBRARIES})
  if(NOT CORVANE_FUZZ)
    foreach(folder IN LISTS CORVANE_LIBRARIES)
      add_executable(linkfloor_${folder} ${CMAKE_SOURCE_DIR}/cmake/LinkFloorMain.cpp)
      set_target_properties(linkfloor_${folder} PROPERTIES AUTOMOC OFF)
      target_link_libraries(linkfloor_${folder} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${folder}>")
    endforeach()
  endif()
endfunction()

# A generated source that registers data as the program's resources (platform/res/RawResource.h): built as an
# object library whose registration every program of corvane_all links.
function(corvane_add_resource_objects target source)
  add_library(${target} OBJECT ${source})
  target_link_libraries(${target} PRIVATE Qt6::Core)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(corvane_all INTERFACE $<TARGET_OBJECTS:${target}>)
endfunction()

# One test program per test folder: every *Test.cpp of the folder is compiled into it, and each file stays
# one test of ctest under its own name that runs only the tests the file defines (a gtest filter made from the
# file's TEST, TEST_F and TEST_P lines). Each such test is its own process with its own machine and runtime
# folders (see tests/support/TestEnv.h), as if the file were a program of its own. Files named after STANDALONE
# keep a program of their own (a test that builds library sources again with other definitions).
# Tests run without an X server.
function(corvane_add_folder_tests)
  cmake_parse_arguments(arg "" "" "STANDALONE" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  set(program tests_${folder})
  set(shared "")
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    if(name IN_LIST arg_STANDALONE)
      corvane_add_test_program(${name} ${test})
      corvane_add_file_test(${name} ${name} "")
    else()
      list(APPEND shared ${test})
    endif()
  endforeach()
  if(NOT shared)
    return()
  endif()
  corvane_add_test_program(${program} ${shared})

  # The tests each file defines, and which files define tests of each suite.
  set(suites "")
  foreach(test IN LISTS shared)
    get_filename_component(name ${test} NAME_WE)
    file(READ ${test} text)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])TEST(_F|_P)?[ \t\r\n]*\\([ \t\r\n]*[A-Za-z0-9_]+[ \t\r\n]*,[ \t\r\n]*[A-Za-z0-9_]+"
           found "${text}")
    set(cases_${name} "")
    foreach(match IN LISTS found)
      string(REGEX REPLACE ".*\\([ \t\r\n]*([A-Za-z0-9_]+)[ \t\r\n]*,[ \t\r\n]*([A-Za-z0-9_]+)$" "\\1.\\2" case "${match}")
      string(REGEX REPLACE "\\..*" "" suite "${case}")
      list(APPEND cases_${name} ${case})
      list(APPEND files_of_${suite} ${name})
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  # A suite of one file is selected whole (new tests of it need nothing here); a suite that several files
  # share is selected test by test.
  set(all "")
  foreach(test IN LISTS shared)
    get_filename_component(name ${test} NAME_WE)
    set(filter "")
    set(seen "")
    foreach(case IN LISTS cases_${name})
      string(REGEX REPLACE "\\..*" "" suite "${case}")
      list(REMOVE_DUPLICATES files_of_${suite})
      list(LENGTH files_of_${suite} owners)
      if(owners EQUAL 1)
        if(suite IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${suite})
        list(APPEND filter "${suite}.*" "*/${suite}.*")
      else()
        list(APPEND filter "${case}" "*/${case}/*")
      endif()
    endforeach()
    if(NOT filter)
      message(FATAL_ERROR "${test} defines no test")
    endif()
    string(JOIN ":" filter ${filter})
    corvane_add_file_test(${name} ${program} "--gtest_filter=${filter}")
    list(APPEND all "${filter}")
  endforeach()

  # Every test of the program runs under the file that defines it: a test the filters above miss (a macro
  # of another shape) fails this check instead of never running.
  string(JOIN ":" all ${all})
  add_test(NAME ${folder}.EveryTestRunsUnderItsFile
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> "-DFILTER=-${all}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckTestsAssigned.cmake)
  set_tests_properties(${folder}.EveryTestRunsUnderItsFile PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The program that holds the tests of a test file (for rules of a folder: definitions, dependencies).
function(corvane_test_program var test)
  get_property(program GLOBAL PROPERTY CORVANE_TEST_PROGRAM_${test})
  if(NOT program)
    message(FATAL_ERROR "no test file ${test}")
  endif()
  set(${var} ${program} PARENT_SCOPE)
endfunction()

# Compile definitions a test file needs, given to its whole program: a file with definitions of its own would
# be compiled alone instead of in its program's batches (each such definition is named for what it holds, so
# the other files of the program never read it).
function(corvane_test_definitions test)
  corvane_test_program(program ${test})
  target_compile_definitions(${program} PRIVATE ${ARGN})
endfunction()

function(corvane_add_test_program program)
  add_executable(${program} ${ARGN})
  target_link_libraries(${program} PRIVATE corvane_all corvane_testsupport GTest::gmock)
  target_compile_options(${program} PRIVATE ${CORVANE_TEST_OPTIMIZATION})
  corvane_precompile_headers(test corvane_testsupport ${program})
  # QTest's mouse goes through the window as the window system's does (the window gives the keyboard, turns a
  # right press into a context menu request, tells widgets the pointer entered or left them). Set for the whole
  # program: a test file's batch is one translation unit, and <QTest> reads it only where it is first included.
  target_compile_definitions(${program} PRIVATE QTEST_QPA_MOUSE_HANDLING)
endfunction()

# Tests named in CORVANE_BUS_TESTS talk over the session bus: each runs under a private bus of its own.
find_program(CORVANE_DBUS_RUN_SESSION dbus-run-session)

function(corvane_add_file_test name program filter)
  set_property(GLOBAL PROPERTY CORVANE_TEST_PROGRAM_${name} ${program})
  if(name IN_LIST CORVANE_BUS_TESTS AND CORVANE_DBUS_RUN_SESSION)
    add_test(NAME ${name} COMMAND ${CORVANE_DBUS_RUN_SESSION} -- $<TARGET_FILE:${program}> ${filter})
  else()
    add_test(NAME ${name} COMMAND ${program} ${filter})
  endif()
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
      TIMEOUT 300)
endfunction()
