# Build helpers shared by every folder.
#
# Each source folder becomes one static library named after the folder; its sources are found by glob, so
# adding a file needs no edit here. Each library links the libraries it calls (CORVANE_USES_<folder>), and
# those stand on the floors beneath it (cmake/CheckIncludeRules.cmake) or before it on its own floor, in the
# order of CORVANE_PROGRAM_FOLDERS: the link order follows from these lists, without a rescanned group.

set(CORVANE_PROGRAM_FOLDERS
    resources foundation controls definitions commandbar layout app view frame login custom_commands lists
    frame_commands)

set(CORVANE_USES_platform PkgConfig::UNWIND ${CMAKE_DL_LIBS})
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

# One test executable per *Test.cpp file of the calling folder, linked with every library and gmock.
# Tests run without an X server and with their own runtime and machine folders (see tests/TestEnv.h).
function(corvane_add_folder_tests)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    corvane_add_test(${name} ${test})
  endforeach()
endfunction()

# Tests named in CORVANE_BUS_TESTS talk over the session bus: each runs under a private bus of its own.
find_program(CORVANE_DBUS_RUN_SESSION dbus-run-session)

function(corvane_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE corvane_all corvane_testsupport GTest::gmock)
  if(name IN_LIST CORVANE_BUS_TESTS AND CORVANE_DBUS_RUN_SESSION)
    add_test(NAME ${name} COMMAND ${CORVANE_DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
      TIMEOUT 300)
endfunction()
