# Files that compile on their own in a unity build (CORVANE_UNITY_BUILD): each defines, in an unnamed
# namespace or as a static, a helper under a name that another file of its library or test program uses for
# something else, or it uses such a type in its header's classes. A batch of files is one translation unit, so
# these would meet there. Renaming the helper lets a file go back into its batch.
set(CORVANE_UNITY_ALONE
    app/BBModesPage.cpp
    app/CmdLineHelpDlg.cpp
    app/CorvaneAppColorTool.cpp
    app/CorvaneAppExit.cpp
    app/CorvaneAppNotify.cpp
    app/CorvaneSink.cpp
    app/NewInstanceStarter.cpp
    app/WaitServiceDlg.cpp
    commandbar/FSMenuItems.cpp
    custom_commands/dialogs/CmdSelectDisplay.cpp
    custom_commands/dialogs/CmdSelectKEPLFile.cpp
    custom_commands/dialogs/CmdSelectVKEPLTool.cpp
    custom_commands/dialogs/CmdSelectVKEPLTool2.cpp
    custom_commands/dialogs/CmdSetAlarmIndicator.cpp
    definitions/ProcessDisplayDefs.cpp
    definitions/ZoomHandling.cpp
    foundation/FileSysUtils.cpp
    foundation/IniFileHandling.cpp
    frame/MainFrameCustomizePopup.cpp
    frame/MainFrameOpenDocument.cpp
    frame/MainFramePostedMessages.cpp
    frame/MainFrameStartDisplay.cpp
    frame/MainFrameStartup.cpp
    frame/MainFrameTimers.cpp
    frame/PDVersionUpgrade.cpp
    frame/ResetLayout.cpp
    frame/SelectWindow.cpp
    frame/ShortcutKeysDlg.cpp
    frame_commands/MainFrameBarCustomize.cpp
    frame_commands/MainFrameBarTextTools.cpp
    frame_commands/MainFrameLayoutResets.cpp
    frame_commands/MainFrameMainMenu.cpp
    frame_commands/MainFrameMenuEnabling.cpp
    frame_commands/MainFrameMenuItemClick.cpp
    frame_commands/MainFrameSettingsCommands.cpp
    frame_commands/MainFrameViewCommands.cpp
    frame_commands/MainFrameViewSwitch.cpp
    layout/CustCmdManagerPopEdit.cpp
    layout/CustCmdText.cpp
    layout/LayoutHandlingCopy.cpp
    layout/LayoutHandlingLocalize.cpp
    layout/LayoutHandlingMigration.cpp
    layout/LayoutHandlingPublish.cpp
    layout/LayoutHandlingSync.cpp
    layout/LayoutHandlingTags.cpp
    layout/SelectLangDlg.cpp
    lists/MainFrameListCommands.cpp
    lists/MainFrameMeasReportsCommands.cpp
    lists/MainFrameMeasReportsState.cpp
    lists/MainFramePicToolbar.cpp
    lists/MainFrameTrendView.cpp
    lists/MainFrameTrendViewModes.cpp
    lists/MainFrameViewInfoFields.cpp
    lists/MainFrameViewSwitch.cpp
    login/LoginHandlerLogin.cpp
    login/LoginHandlerLogout.cpp
    login/LoginHandlerPostLogin.cpp
    login/MenuLoginDlg.cpp
    login/RoleSelector.cpp
    login/WebSocketClient.cpp
    platform/fs/PathMap.cpp
    platform/ipc/WindowDirectory.cpp
    platform/profile/IniFileStore.cpp
    platform/registry/Registry.cpp
    platform/ui/FileChooser.cpp
    platform/ui/MessageBox.cpp
    platform/ui/Picture.cpp
    substitutes/bar/BarCustomizeDialog.cpp
    substitutes/basesystem/InstanceHandler.cpp
    substitutes/basesystem/ListCommunication.cpp
    substitutes/basesystem/LoginManager.cpp
    substitutes/display/DisplayGraphicObject.cpp
    substitutes/lists/ListNotices.cpp
    tests/app/BusbarColoringSettingsTest.cpp
    tests/app/CorvaneAppAccessTest.cpp
    tests/app/CorvaneAppIdentityTest.cpp
    tests/app/CorvaneAppInstanceTest.cpp
    tests/app/CorvaneAppStartupTest.cpp
    tests/commandbar/LayoutFilesTest.cpp
    tests/commandbar/toolInitializationsTest.cpp
    tests/custom_commands/CommandEditingTest.cpp
    tests/custom_commands/MainFrameCustCmdExecTest.cpp
    tests/definitions/ProcessDisplayDefsTest.cpp
    tests/definitions/ZoomAreaDefsTest.cpp
    tests/definitions/ZoomAreaTreeTest.cpp
    tests/definitions/ZoomHandlingDialogTest.cpp
    tests/foundation/IniFileHandleTest.cpp
    tests/foundation/IniFileHandlingTest.cpp
    tests/foundation/MtxHandleTest.cpp
    tests/frame/FrameCreationTest.cpp
    tests/frame/MainFrameHistoryTest.cpp
    tests/frame/NoticeDialogsTest.cpp
    tests/frame/StartDisplayArgsTest.cpp
    tests/layout/CustCmdManagerCaptionsTest.cpp
    tests/layout/LocalizeModelTest.cpp
    tests/login/AorRequestDialogTest.cpp
    tests/login/ClientMessagingSessionTest.cpp
    tests/login/DMSMenuItemsTest.cpp
    tests/login/LoginHandlerSessionTest.cpp
    tests/login/PasswordAndRoleDialogsTest.cpp
    tests/login/WebSocketClientTest.cpp
    tests/platform/IpcDeliveryTest.cpp
    tests/platform/IpcMessageNamesTest.cpp
    tests/platform/ProcessStartOptionsTest.cpp
    tests/platform/ProfileTest.cpp
    tests/platform/SyncMutexTest.cpp
    tests/substitutes/BarCustomizationTest.cpp
    tests/substitutes/DisplayFileTest.cpp
    tests/substitutes/ListControlTest.cpp
    view/ColorSelect.cpp
    view/CorvaneViewContextMenu.cpp
    view/CorvaneViewMouse.cpp
    view/CorvaneViewNoteEditing.cpp
    view/CorvaneViewToolLauncher.cpp
    view/CustomizeNoteMarkerDlg.cpp
    view/CustomizeSearchPGDlg.cpp
    view/NoteMarkDlg.cpp
    view/ObjectClickFrameHost.cpp
    view/ObjectTypes.cpp
    view/SearchProcessGraphics.cpp
    view/SearchProcessGraphicsSearch.cpp
    view/ShowLinks.cpp
    # The thread-check test program builds its own copies of these, which stand in for the library's objects
    # of the same files: each must be an object of its own in its library, not part of a batch.
    platform/ui/Wnd.cpp
    platform/com/DispatchObject.cpp
    foundation/IniFileHandle.cpp
    services/MtxHandle.cpp
    commandbar/ActBarHelper.cpp
)

# Applied in every folder of the build, since a source file's properties belong to the folder that made its
# target.
function(corvane_unity_alone_in dir)
  set(files "")
  foreach(relative IN LISTS CORVANE_UNITY_ALONE)
    list(APPEND files ${CMAKE_SOURCE_DIR}/${relative})
  endforeach()
  if(files)
    set_source_files_properties(${files} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    corvane_unity_alone_in(${sub})
  endforeach()
endfunction()
if(CMAKE_UNITY_BUILD)
  corvane_unity_alone_in(${CMAKE_SOURCE_DIR})
endif()
