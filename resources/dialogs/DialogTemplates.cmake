# Embeds every dialog template file (resources/dialogs/*.dlg) into the program: a generated source registers
# them at start-up. It is linked as an object file into everything that links corvane_all, so no caller has
# to reference it.
file(GLOB CORVANE_DIALOG_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/dialogs/*.dlg)
set(dialog_source ${CMAKE_BINARY_DIR}/generated/DialogTemplateData.cpp)
set(dialog_entries "")
foreach(dlg IN LISTS CORVANE_DIALOG_FILES)
  file(READ ${dlg} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name ${dlg} NAME)
  string(APPEND dialog_entries "  {\"${name}\", std::vector<unsigned char>{${bytes}}},\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dlg})
endforeach()
file(CONFIGURE OUTPUT ${dialog_source} CONTENT [=[
// Generated from resources/dialogs/*.dlg; do not edit.
#include "platform/trace/Trace.h"
#include "platform/ui/DialogTemplate.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace {
struct Registrar {
  Registrar() {
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> files = {
@dialog_entries@    };
    for (const auto& f : files) {
      QString error;
      const QByteArray bytes(reinterpret_cast<const char*>(f.second.data()), static_cast<qsizetype>(f.second.size()));
      if (!CDialogTemplate::Register(QString::fromUtf8(bytes), &error))
        platform::OutputDebugText(QString("dialog template file %1: %2\n").arg(f.first, error));
    }
  }
};
const Registrar registrar;
}  // namespace
]=] @ONLY)
add_library(corvane_dialog_templates OBJECT ${dialog_source})
target_link_libraries(corvane_dialog_templates PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
target_include_directories(corvane_dialog_templates PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(corvane_all INTERFACE $<TARGET_OBJECTS:corvane_dialog_templates>)
