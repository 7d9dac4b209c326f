# Stand-ins for the base system's companion programs: the distribution-management launcher and the network
# editor (one source, one executable per program name), and the web-interface application.
foreach(standin ROVIrovero quellix)
  add_executable(${standin} ${CMAKE_SOURCE_DIR}/substitutes/programs/StandInProgram.cpp)
  target_include_directories(${standin} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${standin} PRIVATE platform Qt6::Core)
endforeach()
add_executable(OstrelApp ${CMAKE_SOURCE_DIR}/substitutes/programs/OstrelAppStandIn.cpp)
target_include_directories(OstrelApp PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(OstrelApp PRIVATE platform Qt6::Core)
# The base system's programs that the demo installation names (SYS_CONTROL_PANEL, SYS_NOTIFY_WINDOW): one
# stand-in with a window, copied into the demo's build-made part under each program's name.
add_executable(BaseSystemProgram ${CMAKE_SOURCE_DIR}/substitutes/programs/BaseSystemProgramStandIn.cpp
                                 ${CMAKE_SOURCE_DIR}/substitutes/basesystem/BaseSystemWindows.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/ui/WindowFront.cpp
                                 ${CMAKE_SOURCE_DIR}/platform/ui/HeldWindows.cpp)
target_include_directories(BaseSystemProgram PRIVATE ${CMAKE_SOURCE_DIR})
# Only the toolkit: the program is copied into every demo installation, so it stays small.
target_link_libraries(BaseSystemProgram PRIVATE Qt6::Widgets)
set(demo_programs ${CMAKE_BINARY_DIR}/demo-generated/drive_c/kn/prog/bin)
add_custom_command(TARGET BaseSystemProgram POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_programs}
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:BaseSystemProgram>
                           "${demo_programs}/Control Panel"
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:BaseSystemProgram>
                           "${demo_programs}/System Console"
                   VERBATIM)
