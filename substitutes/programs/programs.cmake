# Stand-ins for the base system's companion programs: the distribution-management launcher and the network
# editor (one source, one executable per program name), and the web-interface application.
foreach(standin ROVIrovero quellix)
  add_executable(${standin} ${CMAKE_SOURCE_DIR}/substitutes/programs/StandInProgram.cpp)
  target_link_libraries(${standin} PRIVATE Qt6::Core)
endforeach()
add_executable(OstrelApp ${CMAKE_SOURCE_DIR}/substitutes/programs/OstrelAppStandIn.cpp)
target_include_directories(OstrelApp PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(OstrelApp PRIVATE platform Qt6::Core)
