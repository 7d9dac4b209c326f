# Embeds the built-in default bar layout (resources/layouts/DefaultLayout.tb2) into the program as the
# resource "LAYOUT" 191: a generated source registers it at start-up. Linked as an object file into
# everything that links corvane_all, so no caller has to reference it.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DINPUT=<layout file> -DOUTPUT=<source>
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE "${OUTPUT}.tmp"
       "// Generated from ${INPUT}; do not edit.\n"
       "#include \"platform/res/RawResource.h\"\n\n"
       "namespace {\nconst unsigned char kLayout[] = {\n${bytes}\n0};\n"
       "struct Registrar {\n  Registrar() {\n"
       "    platform::res::RegisterRawResource(\"LAYOUT\", 191, QByteArray(reinterpret_cast<const char*>(kLayout), ${size}));\n"
       "  }\n};\nconst Registrar registrar;\n}  // namespace\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(CORVANE_DEFAULT_LAYOUT ${CMAKE_CURRENT_LIST_DIR}/DefaultLayout.tb2)
set(CORVANE_DEFAULT_LAYOUT_CPP ${CMAKE_BINARY_DIR}/generated/resources/DefaultLayoutData.cpp)
add_custom_command(
  OUTPUT ${CORVANE_DEFAULT_LAYOUT_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CORVANE_DEFAULT_LAYOUT} -DOUTPUT=${CORVANE_DEFAULT_LAYOUT_CPP}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${CORVANE_DEFAULT_LAYOUT} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the default bar layout"
  VERBATIM)
corvane_add_resource_objects(corvane_default_layout ${CORVANE_DEFAULT_LAYOUT_CPP})
