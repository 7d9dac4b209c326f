# Precompiled headers: every library of the program and every test program reuses one of two headers
# compiled once (cmake/pch/Program.h, cmake/pch/Tests.h), instead of parsing the standard library, Qt and
# GoogleTest again in every source. The header's owner target has the same compile options as its users;
# a user whose options differ would silently compile without it, so the build checks with -Winvalid-pch.
option(CORVANE_PRECOMPILED_HEADERS "Compile the outside headers once per build" ON)

function(corvane_pch_owner kind)
  set(owner corvane_pch_${kind})
  if(TARGET ${owner})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/corvane_pch_${kind}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The owner of the precompiled header ${kind}.h.\n")
  endif()
  add_library(${owner} OBJECT ${source})
  target_link_libraries(${owner} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network Threads::Threads)
  if(kind STREQUAL "Tests")
    target_link_libraries(${owner} PRIVATE GTest::gmock)
  endif()
  target_precompile_headers(${owner} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
endfunction()

# Makes `target` compile with the precompiled header `kind` (Program or Tests).
function(corvane_use_pch target kind)
  if(NOT CORVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  corvane_pch_owner(${kind})
  target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
