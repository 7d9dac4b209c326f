# The English string table is compiled into the program: en.txt becomes a byte array of the resources library.
# The same file is the script that writes that array (run with -P; every *.cmake here is also included by the
# top-level build, so the script cannot live in a file of its own).

if(CMAKE_SCRIPT_MODE_FILE)
  # -DINPUT=<text file> -DOUTPUT=<source> -DSYMBOL=<array name>
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],))" "\\1\n" bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
       "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n"
       "extern const char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
       "const char ${SYMBOL}[] = {\n${bytes}\n0};\nconst std::size_t ${SYMBOL}Size = ${size};\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(CORVANE_EN_STRINGS ${CMAKE_CURRENT_LIST_DIR}/en.txt)
set(CORVANE_EN_STRINGS_CPP ${CMAKE_BINARY_DIR}/generated/resources/EnglishStringTableData.cpp)
add_custom_command(
  OUTPUT ${CORVANE_EN_STRINGS_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CORVANE_EN_STRINGS} -DOUTPUT=${CORVANE_EN_STRINGS_CPP}
          -DSYMBOL=kCorvaneEnglishStringTable -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${CORVANE_EN_STRINGS} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the English string table"
  VERBATIM)
target_sources(resources PRIVATE ${CORVANE_EN_STRINGS_CPP})
