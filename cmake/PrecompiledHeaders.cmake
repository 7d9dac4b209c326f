# Precompiled headers: the standard library, Qt and GoogleTest headers most files include, parsed once per
# build instead of once per translation unit (a unity batch, a file compiled alone, a moc file, a benchmark):
# that parse is most of a small translation unit's compile time. Only outside headers are in them, so an edit
# of a project header never rebuilds a precompiled header.
#
# One precompiled header serves every target compiled with the same flags (GCC and clang take it only then):
# the libraries, the benchmarks and the fuzz targets, compiled optimised, share the libraries' one; the test
# programs and their support library, whose own code is compiled without optimisation, share one of their own.
# The compiler checks the options and every definition the header was made with (the optimisation level among
# them, through __OPTIMIZE__): a target may add definitions the headers never look at, but not change one.
# An unusable precompiled header warns (-Winvalid-pch), which fails CI's build: nothing falls back quietly.
#
# On by default with clang only (the fuzz build). GCC loads its precompiled header whole, some 160 MB, into
# each translation unit: measured on a fresh Release build that cost about two seconds of system time per unit,
# more than the parse it saved in the unity batches (user time -5 %, system time +115 %). Clang reads
# only what a unit uses.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(precompiled_default ON)
else()
  set(precompiled_default OFF)
endif()
option(CORVANE_PRECOMPILED_HEADERS "Share precompiled standard library, Qt and GoogleTest headers"
       ${precompiled_default})

set(CORVANE_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory> <mutex> <set>
    <string> <utility> <vector>
    <QApplication> <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QPointer>
    <QString> <QStringList> <QTimer> <QWidget>)
set(CORVANE_PCH_TEST_HEADERS ${CORVANE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Gives each target of the list the precompiled header of its kind ("optimised" or "test"): the first target
# of a kind makes it, the others take it from that one (a target that has it already is left as it is). The
# maker must not depend on the others: the libraries' is made by the first library, the tests' by their
# support library.
function(corvane_precompile_headers kind)
  if(NOT CORVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY CORVANE_PCH_OWNER_${kind})
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target} OR target STREQUAL owner)
      continue()
    endif()
    if(kind STREQUAL "test")
      # QtTest defines the folders of each program (for QFINDTESTDATA, which the tests do not use: they find
      # their files through testenv::SourceFolder): a definition that differs makes a precompiled header
      # unusable, so the test programs go without them.
      target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    endif()
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(reused)
      continue()
    endif()
    # The moc file of a target is most often empty or small, and loading a precompiled header costs a few
    # seconds of its own: more than it saves there.
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp DIRECTORY ${source_dir}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    if(NOT owner)
      set(owner ${target})
      set_property(GLOBAL PROPERTY CORVANE_PCH_OWNER_${kind} ${owner})
      if(kind STREQUAL "test")
        target_precompile_headers(${target} PRIVATE ${CORVANE_PCH_TEST_HEADERS})
      else()
        target_precompile_headers(${target} PRIVATE ${CORVANE_PCH_HEADERS})
      endif()
    else()
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()

# The executables a folder of the build defines.
function(corvane_executables_in var dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
