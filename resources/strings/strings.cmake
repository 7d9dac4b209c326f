# The English string table is compiled into the program: en.txt becomes a byte array of the resources library.
set(CORVANE_EN_STRINGS ${CMAKE_CURRENT_LIST_DIR}/en.txt)
set(CORVANE_EN_STRINGS_CPP ${CMAKE_BINARY_DIR}/generated/resources/EnglishStringTableData.cpp)
add_custom_command(
  OUTPUT ${CORVANE_EN_STRINGS_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CORVANE_EN_STRINGS} -DOUTPUT=${CORVANE_EN_STRINGS_CPP}
          -DSYMBOL=kCorvaneEnglishStringTable -P ${CMAKE_CURRENT_LIST_DIR}/embed.cmake
  DEPENDS ${CORVANE_EN_STRINGS} ${CMAKE_CURRENT_LIST_DIR}/embed.cmake
  COMMENT "Embedding the English string table"
  VERBATIM)
target_sources(resources PRIVATE ${CORVANE_EN_STRINGS_CPP})
