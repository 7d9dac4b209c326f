# Checks the include rules of the floors (cmake -DSOURCE_DIR=<tree> -P CheckIncludeRules.cmake): each folder
# includes only the folders listed for it below, which are its own floor and the floors beneath it. The
# platform and the protocol headers are the floor; the substitutes stand on them alone; the services
# interfaces (what lower folders ask of the application, the frame and the login handler) stand on them and
# are the lowest floor of the program; the program's folders never include the substitutes; only main/
# (which registers the substitutes' factories) may.
#
# Every include that breaks a rule is listed as "file:line: text"; any makes the check fail, and the build
# runs the check. There are no exceptions: a call that has to reach up a floor goes through an interface
# on the caller's floor that the folder above implements.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not given")
endif()

# The floors, lowest first; a folder may include its own floor and every floor below it.
set(floor_0 platform protocol)
set(floor_1 services)
set(floor_2 resources)
set(floor_3 foundation)
set(floor_4 controls)
set(floor_5 definitions)
set(floor_6 commandbar layout)
set(floor_7 app view frame)
set(floor_8 login)
set(floor_9 custom_commands lists frame_commands)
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

# The includes of `file` that name a folder of ours outside `allowed`.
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
    set(top "${CMAKE_MATCH_2}")
    if(NOT top IN_LIST all_folders OR top IN_LIST allowed)
      continue()
    endif()
    list(APPEND violations "${relative}:${number}: ${line}")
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

if(failures)
  list(LENGTH failures count)
  foreach(failure IN LISTS failures)
    message("${failure}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) break the floor rules")
endif()
message("include rules kept")
