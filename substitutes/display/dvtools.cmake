# The display engine's tool library, a shared object of its own that the process display control loads
# (file name "dvtools.dll.so", beside the program). The control finds it beside the running program first,
# else where the build put it.
add_library(dvtools SHARED ${CMAKE_SOURCE_DIR}/substitutes/display/programs/dvtools/DvTools.cpp)
set_target_properties(dvtools PROPERTIES OUTPUT_NAME "dvtools.dll" PREFIX "" SUFFIX ".so"
                                         LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/main
                                         CXX_VISIBILITY_PRESET hidden)
set_source_files_properties(${CMAKE_SOURCE_DIR}/substitutes/display/DisplayToolLibrary.cpp PROPERTIES
                            COMPILE_DEFINITIONS CORVANE_DVTOOLS_LIBRARY="$<TARGET_FILE:dvtools>")
add_dependencies(substitutes dvtools)
