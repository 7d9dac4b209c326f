# The fuzz build (CORVANE_FUZZ=ON, clang): the platform layer and the substitutes, where the parsers of
# outside input live, built with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage, and
# one libFuzzer program per fuzz/*Fuzz.cpp. Nothing else of the project is built. scripts/fuzz runs them.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CORVANE_FUZZ needs clang: configure with CXX=clang++ (scripts/fuzz does)")
endif()

# Every sanitizer report ends the run, so that it counts as a crash.
set(CORVANE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${CORVANE_SANITIZERS} -fsanitize=fuzzer-no-link)
# The window classes overload Create the way the class library they stand in for does.
add_compile_options(-Wno-overloaded-virtual)

corvane_add_folder_library(platform)
corvane_add_folder_library(substitutes)
corvane_finish_libraries()

file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*Fuzz.cpp)
foreach(source IN LISTS fuzz_targets)
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  # A target is its own file and the few program files it tests: nothing to batch, and no class of the
  # meta-object system (Q_OBJECT) for moc to find there.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE corvane_all)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${CORVANE_SANITIZERS})
endforeach()

# The codec lives in the program's login folder beside the WebSocket client; only its own files are built.
target_sources(ClientMessagingCodecFuzz PRIVATE ${CMAKE_SOURCE_DIR}/login/ClientMessagingCodec.cpp
                                                ${CMAKE_SOURCE_DIR}/login/AorMessage.cpp)
# The literal check of the visual tool dialog: one file of the custom commands, which needs only the platform.
target_sources(KeplLiteralFuzz PRIVATE ${CMAKE_SOURCE_DIR}/custom_commands/dialogs/KeplLiteral.cpp)
# The custom command texts and the entries of the tool texts they live in.
target_sources(CustCmdTextFuzz PRIVATE ${CMAKE_SOURCE_DIR}/layout/CustCmdText.cpp
                                       ${CMAKE_SOURCE_DIR}/commandbar/ActBarHelperText.cpp)
# The note markers file's texts and link lists.
target_sources(NoteMarkerStoreFuzz PRIVATE ${CMAKE_SOURCE_DIR}/view/NoteMarkerText.cpp)
# The readers of the list, trend and report controls' answers.
target_sources(ListAnswersFuzz PRIVATE ${CMAKE_SOURCE_DIR}/lists/ControlAnswers.cpp)
# The option parser and the new-window option filter: two files of the program, which need only the platform.
target_sources(CmdLineOptionsFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/CmdLine.cpp
                                          ${CMAKE_SOURCE_DIR}/custom_commands/NewInstanceOptions.cpp)
# The first step's reading of the command line against the parse and the new window's command line.
target_sources(OptionReadingFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/CmdLine.cpp ${CMAKE_SOURCE_DIR}/app/CmdLineArgs.cpp)
