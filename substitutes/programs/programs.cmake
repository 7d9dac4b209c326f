# Stand-ins for the base system's companion programs: the distribution-management launcher and the network
# editor. One source, one executable per program name.
foreach(standin ROVIrovero quellix)
  add_executable(${standin} ${CMAKE_SOURCE_DIR}/substitutes/programs/StandInProgram.cpp)
  target_link_libraries(${standin} PRIVATE Qt6::Core)
endforeach()
