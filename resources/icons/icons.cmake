# Draws the product's icon files from the Breeze icon theme into the build tree's demo overlay, which the
# first start copies with the demo installation (app/DemoInstall). Which files exist is decided by the icon
# definition, the SKYLICONS section of the demo's default_Corvane.ini; IconSources.txt says what each file
# shows. See docs/icons.md.

set(CORVANE_DEMO_OVERLAY ${CMAKE_BINARY_DIR}/demo-generated)
set(CORVANE_DEMO_ICONS ${CORVANE_DEMO_OVERLAY}/drive_c/kn/sa_pax/defaults/icons)
set(CORVANE_ICON_THEME /usr/share/icons/breeze CACHE PATH "Folder of the Breeze icon theme the icon files are drawn from")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon_definition ${CMAKE_SOURCE_DIR}/demo/drive_c/kn/sa_pax/defaults/misc/default_Corvane.ini)
set(icon_stamp ${CMAKE_BINARY_DIR}/generated/demo-icons.stamp)
add_custom_command(
  OUTPUT ${icon_stamp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make-icons.py
          --definition ${icon_definition} --sources ${CMAKE_CURRENT_LIST_DIR}/IconSources.txt
          --theme ${CORVANE_ICON_THEME} --out ${CORVANE_DEMO_ICONS} --stamp ${icon_stamp}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-icons.py ${CMAKE_CURRENT_LIST_DIR}/IconSources.txt
          ${CMAKE_CURRENT_LIST_DIR}/NorvikLogo.svg ${icon_definition}
  COMMENT "Drawing the icon files of the demo installation"
  VERBATIM)
add_custom_target(demo_icons ALL DEPENDS ${icon_stamp})

# The program's own icons (ProgramIcons.txt), drawn from the same theme and built into the program as its
# "ICON" resources.
set(program_icons_cpp ${CMAKE_BINARY_DIR}/generated/resources/ProgramIconsData.cpp)
add_custom_command(
  OUTPUT ${program_icons_cpp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make-icons.py
          --embed ${CMAKE_CURRENT_LIST_DIR}/ProgramIcons.txt --theme ${CORVANE_ICON_THEME} --source ${program_icons_cpp}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-icons.py ${CMAKE_CURRENT_LIST_DIR}/ProgramIcons.txt
  COMMENT "Drawing the program's own icons"
  VERBATIM)
corvane_add_resource_objects(corvane_program_icons ${program_icons_cpp})
