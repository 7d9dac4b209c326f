# Checks the include rules of the layers (cmake -DSOURCE_DIR=<tree> -P CheckIncludeRules.cmake):
#   platform/     includes nothing of the program or of the substitutes;
#   substitutes/  includes the platform (and itself) only;
#   the program's folders never include the substitutes; only main/ and the tests do.
# Every violation is listed as "file:line: text"; any makes the check fail.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not given")
endif()

set(program_folders foundation controls definitions commandbar layout app frame view login frame_commands lists
    custom_commands resources)
set(all_folders platform substitutes main ${program_folders})

# The top folder of each quoted include that names one of ours; "" for anything else.
function(check_file file allowed result_var)
  file(STRINGS "${file}" lines)
  set(violations "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/")
      continue()
    endif()
    set(top "${CMAKE_MATCH_1}")
    if(NOT top IN_LIST all_folders)
      continue()
    endif()
    if(NOT top IN_LIST allowed)
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
      list(APPEND violations "${relative}:${number}: ${line}")
    endif()
  endforeach()
  set(${result_var} "${violations}" PARENT_SCOPE)
endfunction()

set(failures "")
macro(check_folder folder)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    check_file("${file}" "${ARGN}" found)
    list(APPEND failures ${found})
  endforeach()
endmacro()

check_folder(platform platform)
check_folder(substitutes platform substitutes)
foreach(folder IN LISTS program_folders)
  check_folder(${folder} platform ${program_folders})
endforeach()

if(failures)
  list(LENGTH failures count)
  foreach(failure IN LISTS failures)
    message("${failure}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) break the layer rules")
endif()
message("include rules kept")
