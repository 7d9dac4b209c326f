# Checks the include rules of the floors (cmake -DSOURCE_DIR=<tree> -P CheckIncludeRules.cmake): each folder
# includes only the folders listed for it below, which are its own floor and the floors beneath it. The
# platform and the protocol headers are the floor; the substitutes stand on them alone; the services
# interfaces (what lower folders ask of the application, the frame and the login handler) stand on them and
# are the lowest floor of the program; the program's folders never include the substitutes; only main/
# (which registers the substitutes' factories) may.
#
# Every include that breaks a rule is listed as "file:line: text"; any makes the check fail, and the build
# runs the check. Breaks that still have to stay are listed in include_rule_exceptions with their reason; an
# exception that no longer matches an include fails the check as well, so the list only shrinks.
# -DUSE_EXCEPTIONS=OFF checks a tree without them (the fixture tree of the tests).

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not given")
endif()
if(NOT DEFINED USE_EXCEPTIONS)
  set(USE_EXCEPTIONS ON)
endif()

# The floors, lowest first; a folder may include its own floor and every floor below it.
set(floor_0 platform protocol)
set(floor_1 services)
set(floor_2 resources)
set(floor_3 foundation)
set(floor_4 controls)
set(floor_5 definitions)
set(floor_6 commandbar layout)
set(floor_7 app frame view)
set(floor_8 login)
set(floor_9 frame_commands lists custom_commands)
set(floor_count 10)

# The allowed folders of each folder.
set(allowed_platform platform)
set(allowed_protocol platform protocol)
set(allowed_services platform protocol services)
set(allowed_substitutes platform protocol substitutes)
set(program_folders "")
set(below "")
math(EXPR last "${floor_count} - 1")
foreach(floor RANGE 0 ${last})
  list(APPEND below ${floor_${floor}})
  foreach(folder IN LISTS floor_${floor})
    if(NOT DEFINED allowed_${folder})
      set(allowed_${folder} ${below})
      list(APPEND program_folders ${folder})
    endif()
  endforeach()
endforeach()
set(allowed_main ${below} substitutes main)
set(all_folders platform protocol services ${program_folders} substitutes main)
list(REMOVE_DUPLICATES all_folders)

# Breaks that stay for now: "file|included header|reason".
set(include_rule_exceptions
    "frame/MainFrameDialogs.cpp|login/MenuLoginDlg.h|the frame opens the login dialog: interface moves below its callers"
    "frame/MainFrameStartup.cpp|login/LoginHandler.h|the frame owns the login handler, which calls back into the frame: interface moves below its callers"
)

# Whether `file` (relative) may include `header` as a listed exception; marks the exception as used.
function(is_exception relative header result_var)
  set(${result_var} FALSE PARENT_SCOPE)
  if(NOT USE_EXCEPTIONS)
    return()
  endif()
  foreach(entry IN LISTS include_rule_exceptions)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 exception_file)
    list(GET parts 1 exception_header)
    if(exception_file STREQUAL relative AND exception_header STREQUAL header)
      set_property(GLOBAL APPEND PROPERTY used_exceptions "${exception_file}|${exception_header}")
      set(${result_var} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The includes of `file` that name a folder of ours outside `allowed` and are no listed exception.
function(check_file file allowed result_var)
  file(STRINGS "${file}" lines)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  set(violations "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(([^/\"]+)/[^\"]*)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(top "${CMAKE_MATCH_2}")
    if(NOT top IN_LIST all_folders OR top IN_LIST allowed)
      continue()
    endif()
    is_exception("${relative}" "${header}" excepted)
    if(NOT excepted)
      list(APPEND violations "${relative}:${number}: ${line}")
    endif()
  endforeach()
  set(${result_var} "${violations}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(folder IN LISTS all_folders)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    check_file("${file}" "${allowed_${folder}}" found)
    list(APPEND failures ${found})
  endforeach()
endforeach()

if(USE_EXCEPTIONS)
  get_property(used GLOBAL PROPERTY used_exceptions)
  foreach(entry IN LISTS include_rule_exceptions)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 exception_file)
    list(GET parts 1 exception_header)
    if(NOT "${exception_file}|${exception_header}" IN_LIST used)
      list(APPEND failures "${exception_file}: the exception for ${exception_header} is no longer needed")
    endif()
  endforeach()
endif()

if(failures)
  list(LENGTH failures count)
  foreach(failure IN LISTS failures)
    message("${failure}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) break the floor rules")
endif()
message("include rules kept")
