# Draws the dialog logo (DialogLogo.svg, 382 x 72) with rsvg-convert and embeds the picture into the program
# as the bitmap resources "BITMAP" 1 and 169 (the login dialog's), which dialog templates show in their picture
# controls ("#1", "#169"). The same file is the script that writes the embedding source (run with -P).

if(CMAKE_SCRIPT_MODE_FILE)
  # -DINPUT=<picture> -DOUTPUT=<source>
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE "${OUTPUT}.tmp"
       "// Generated from ${INPUT}; do not edit.\n"
       "#include \"platform/res/RawResource.h\"\n\n"
       "namespace {\nconst unsigned char kLogo[] = {\n${bytes}\n0};\n"
       "struct Registrar {\n  Registrar() {\n"
       "    platform::res::RegisterRawResource(\"BITMAP\", 1, QByteArray(reinterpret_cast<const char*>(kLogo), ${size}));\n"
       "    platform::res::RegisterRawResource(\"BITMAP\", 169, QByteArray(reinterpret_cast<const char*>(kLogo), ${size}));\n"
       "  }\n};\nconst Registrar registrar;\n}  // namespace\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

find_program(CORVANE_RSVG_CONVERT rsvg-convert REQUIRED)
set(dialog_logo_svg ${CMAKE_CURRENT_LIST_DIR}/DialogLogo.svg)
set(dialog_logo_png ${CMAKE_BINARY_DIR}/generated/resources/DialogLogo.png)
set(dialog_logo_cpp ${CMAKE_BINARY_DIR}/generated/resources/DialogLogoData.cpp)
add_custom_command(
  OUTPUT ${dialog_logo_png}
  COMMAND ${CORVANE_RSVG_CONVERT} -w 382 -h 72 -o ${dialog_logo_png} ${dialog_logo_svg}
  DEPENDS ${dialog_logo_svg}
  COMMENT "Drawing the dialog logo"
  VERBATIM)
add_custom_command(
  OUTPUT ${dialog_logo_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${dialog_logo_png} -DOUTPUT=${dialog_logo_cpp} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${dialog_logo_png} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the dialog logo"
  VERBATIM)
corvane_add_resource_objects(corvane_dialog_logo ${dialog_logo_cpp})
