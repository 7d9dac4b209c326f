# Build helpers shared by every folder.
#
# Each source folder becomes one static library named after the folder; its sources are found by glob, so
# adding a file needs no edit here. All libraries are linked as one group (`corvane_all`), because the
# program's subsystems call each other both ways.

set(CORVANE_PROGRAM_FOLDERS
    foundation controls definitions commandbar layout app frame view login frame_commands lists
    custom_commands resources)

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
  target_link_libraries(${folder} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network Threads::Threads)
  set(CORVANE_LIBRARIES ${CORVANE_LIBRARIES} ${folder} PARENT_SCOPE)
endfunction()

function(corvane_finish_libraries)
  add_library(corvane_all INTERFACE)
  target_include_directories(corvane_all INTERFACE ${CMAKE_SOURCE_DIR})
  string(JOIN "," group ${CORVANE_LIBRARIES})
  target_link_libraries(corvane_all INTERFACE
      "$<LINK_GROUP:RESCAN,${group}>"
      Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network Threads::Threads
      Boost::system Boost::date_time Boost::random OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB PkgConfig::UNWIND
      ${CMAKE_DL_LIBS})
  set(CORVANE_LIBRARIES ${CORVANE_LIBRARIES} PARENT_SCOPE)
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
