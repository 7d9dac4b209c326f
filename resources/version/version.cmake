# Embeds the program's version data (VersionInfo.txt.in, with the project version filled in) into the
# program as the resource "VERSION" 1: a generated source registers it at start-up. Linked as an object file
# into everything that links corvane_all, so no caller has to reference it.
set(version_text ${CMAKE_BINARY_DIR}/generated/resources/VersionInfo.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionInfo.txt.in ${version_text} @ONLY)
file(READ ${version_text} CORVANE_VERSION_TEXT)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/resources/VersionInfoData.cpp CONTENT [=[
// Generated from resources/version/VersionInfo.txt.in; do not edit.
#include "platform/res/RawResource.h"

namespace {
const char kVersionInfo[] = R"corvane(@CORVANE_VERSION_TEXT@)corvane";
struct Registrar {
  Registrar() { platform::res::RegisterRawResource("VERSION", 1, QByteArray(kVersionInfo)); }
};
const Registrar registrar;
}  // namespace
]=] @ONLY)
add_library(corvane_version_info OBJECT ${CMAKE_BINARY_DIR}/generated/resources/VersionInfoData.cpp)
target_link_libraries(corvane_version_info PRIVATE Qt6::Core)
target_include_directories(corvane_version_info PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(corvane_all INTERFACE $<TARGET_OBJECTS:corvane_version_info>)
