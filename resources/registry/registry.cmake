# Embeds the registry script of the application id (resources/registry/Corvane.rgs) into the program as the
# resource "REGISTRY" 103: a generated source registers it at start-up. Linked as an object file into
# everything that links corvane_all, so no caller has to reference it.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DINPUT=<script file> -DOUTPUT=<source>
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE "${OUTPUT}.tmp"
       "// Generated from ${INPUT}; do not edit.\n"
       "#include \"platform/res/RawResource.h\"\n\n"
       "namespace {\nconst unsigned char kScript[] = {\n${bytes}\n0};\n"
       "struct Registrar {\n  Registrar() {\n"
       "    platform::res::RegisterRawResource(\"REGISTRY\", 103, QByteArray(reinterpret_cast<const char*>(kScript), ${size}));\n"
       "  }\n};\nconst Registrar registrar;\n}  // namespace\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(CORVANE_APPID_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/Corvane.rgs)
set(CORVANE_APPID_SCRIPT_CPP ${CMAKE_BINARY_DIR}/generated/resources/RegistryScriptData.cpp)
add_custom_command(
  OUTPUT ${CORVANE_APPID_SCRIPT_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CORVANE_APPID_SCRIPT} -DOUTPUT=${CORVANE_APPID_SCRIPT_CPP}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${CORVANE_APPID_SCRIPT} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the registry script of the application id"
  VERBATIM)
corvane_add_resource_objects(corvane_registry_script ${CORVANE_APPID_SCRIPT_CPP})
