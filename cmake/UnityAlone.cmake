# How the unity build (CORVANE_UNITY_BUILD) batches each library's and program's files.
#
# Files that compile on their own: a file of a third-party library's heavy headers, files whose header's classes
# use the file's own types, and the files the thread-check test program builds again with other definitions.
set(CORVANE_UNITY_ALONE
    # Its websocket headers alone take most of a batch's time: in a batch they would hold the others up.
    login/WebSocketClient.cpp
    # A class of their header's is defined here with a member of a type of the file's unnamed namespace: in a
    # batch, whose translation unit is another file, the compiler takes that for a type of another unit's.
    frame_commands/MainFrameViewSwitch.cpp
    layout/CustCmdManagerPopEdit.cpp
    lists/MainFrameListCommands.cpp
    platform/profile/IniFileStore.cpp
    # The same for tests whose fixture, or a type of their parameters, lives in the file's unnamed namespace.
    tests/custom_commands/MainFrameCustCmdExecTest.cpp
    tests/foundation/MtxHandleTest.cpp
    tests/layout/CustCmdManagerCaptionsTest.cpp
    tests/login/AorRequestDialogTest.cpp
    tests/substitutes/BarCustomizationTest.cpp
    tests/substitutes/ListControlTest.cpp
    # The thread-check test program builds its own copies of these, which stand in for the library's objects
    # of the same files: each must be an object of its own in its library, not part of a batch.
    platform/ui/Wnd.cpp
    platform/com/DispatchObject.cpp
    foundation/IniFileHandle.cpp
    services/MtxHandle.cpp
    commandbar/ActBarHelper.cpp
)

# Files that never share a batch: the files of each entry define, in an unnamed namespace, as a static or as a
# macro, or bring in with a using, a name (in the comment) that the others use for something else, and a batch is
# one translation unit. A new file whose helper meets another file's in a batch fails the build there: add an
# entry for the two.
set(CORVANE_UNITY_APART
    "app/AboutDlg.cpp app/BBModesPage.cpp app/CmdLineHelpDlg.cpp app/SplashDlg.cpp app/WaitServiceDlg.cpp"  # kTexts
    "app/AboutDlg.cpp app/CorvaneAppTitle.cpp"  # kProductNameText
    "app/AboutDlg.cpp app/SplashDlg.cpp"  # kLogo, kRevisionEdit, kRightsEdit, kRightsNoticeText
    "app/CorvaneApp.cpp app/CorvaneAppExit.cpp"  # ReleaseObject
    "app/CorvaneAppAccess.cpp app/CorvaneAppColorTool.cpp"  # kNotConnectedToApplication
    "app/CorvaneAppDocument.cpp app/CorvaneAppNotify.cpp app/DisplayInfoHelper.cpp"  # kWorldCoordinates
    "app/CorvaneAppDocument.cpp app/CorvaneDoc.cpp"  # kIdsWasNotFound
    "app/CorvaneAppInstance.cpp app/InstanceNoticeDriver.cpp"  # TextArray
    "app/CorvaneAppNotify.cpp app/DisplayInfoHelper.cpp"  # kClientCoordinates
    "app/CorvaneAppObjects.cpp app/CorvaneSink.cpp"  # kOptionsDialogEvents
    "app/CrashNotice.cpp app/NewInstanceStarter.cpp"  # g_leadingArguments
    "commandbar/ActBarHelper.cpp commandbar/FSMenu.cpp"  # Exists
    "commandbar/FSMenu.cpp commandbar/FSMenuItems.cpp"  # LeadingNumber, kItemStyle, kLabel, kSeparator
    "custom_commands/dialogs/CmdSelectCmdLine.cpp custom_commands/dialogs/CmdSelectDisplay.cpp"  # kArguments
    # kTexts
    "custom_commands/dialogs/CmdSelectCmdLine.cpp custom_commands/dialogs/CmdSelectDisplay.cpp
     custom_commands/dialogs/CmdSelectKEPLFile.cpp custom_commands/dialogs/CmdSelectVKEPLTool2.cpp
     custom_commands/dialogs/CmdSetAlarmIndicator.cpp"
    # kSelectFile
    "custom_commands/dialogs/CmdSelectDisplay.cpp custom_commands/dialogs/CmdSelectKEPLFile.cpp
     custom_commands/dialogs/CmdSelectVKEPLTool.cpp"
    "custom_commands/dialogs/CmdSelectKEPLFile.cpp custom_commands/dialogs/CmdSelectVKEPLTool.cpp"  # kFile
    # kSize, kTopmost
    "custom_commands/dialogs/CmdSelectVKEPLTool.cpp custom_commands/dialogs/CmdSelectVKEPLTool2.cpp"
    # kAuthGroup, kAuthLevel, kDefaultTitle, kInUse, kViewName
    "definitions/ListDisplayDefs.cpp definitions/ProcessDisplayDefs.cpp"
    "definitions/PGDisplayVisibility.cpp definitions/ZoomHandling.cpp"  # kTexts
    "foundation/CommonUtilsPaths.cpp foundation/FileSysUtils.cpp foundation/IniFileHandling.cpp"  # Exists
    "foundation/IniFileHandle.cpp foundation/IniFileHandling.cpp"  # kNone
    "frame/AutoZoomLoader.cpp frame/MainFramePlacement.cpp"  # kNone
    "frame/MainFrameAlarmRow.cpp frame/MainFrameListParent.cpp frame/MainFrameTimers.cpp"  # kNotConnectedText
    "frame/MainFrameBandEvents.cpp frame/MainFrameCustomizePopup.cpp"  # kPopupBand, kToolbarBand
    "frame/MainFrameCreateSteps.cpp frame/MainFrameLayoutSequence.cpp"  # Exists
    "frame/MainFrameExit.cpp frame/MainFrameWndProc.cpp"  # Broadcast
    "frame/MainFrameLayoutReload.cpp frame/MainFrameSettings.cpp"  # kLayoutSaveFailedText
    # kNotFoundText
    "frame/MainFrameLocate.cpp frame/MainFrameOpenDocument.cpp frame/MainFrameStartDisplay.cpp
     frame/MainFrameStartup.cpp"
    "frame/MainFrameLocate.cpp frame/MainFramePostedMessages.cpp"  # Localized
    "frame/MainFrameOpenDocument.cpp frame/MainFrameStartDisplay.cpp"  # kOnlyFromPictText
    # kWorldCoordinates
    "frame/MainFramePlacement.cpp frame/MainFrameStartDisplay.cpp frame/MainFrameStartup.cpp
     frame/MainFrameTimers.cpp"
    # kTexts
    "frame/NotifyMsgDlg2.cpp frame/PDVersionUpgrade.cpp frame/ResetLayout.cpp frame/SelectWindow.cpp
     frame/ShortcutKeysDlg.cpp"
    # Text
    "frame_commands/MainFrameBandMaintenance.cpp frame_commands/MainFrameBarCustomize.cpp
     frame_commands/MainFrameBarEvents.cpp frame_commands/MainFrameBarTextTools.cpp
     frame_commands/MainFrameBaseSystemTools.cpp"
    # Long
    "frame_commands/MainFrameBandMaintenance.cpp frame_commands/MainFrameBarCustomize.cpp
     frame_commands/MainFrameBarTextTools.cpp"
    "frame_commands/MainFrameBandMaintenance.cpp frame_commands/MainFrameBarTextTools.cpp"  # kDisplayNameReset
    # kNotConnectedText
    "frame_commands/MainFrameBaseSystemTools.cpp frame_commands/MainFrameMainMenu.cpp
     frame_commands/MainFrameSettingsCommands.cpp"
    "frame_commands/MainFrameBaseSystemTools.cpp frame_commands/MainFrameMenuEnabling.cpp"  # kAudioAlarmAckTool
    "frame_commands/MainFrameFileDrop.cpp frame_commands/MainFrameLayoutResets.cpp"  # kNotAuthorized
    "frame_commands/MainFrameFileDrop.cpp frame_commands/MainFrameMenuItemClick.cpp"  # EndsWithNoCase
    "frame_commands/MainFrameGestures.cpp frame_commands/MainFrameViewCommands.cpp"  # kWorldCoordinates
    "frame_commands/MainFrameMainMenu.cpp frame_commands/MainFrameMenuItemClick.cpp"  # kShortcutFilesDefinedText
    "frame_commands/MainFrameMenuEnabling.cpp frame_commands/MainFrameToolClick.cpp"  # kNotAuthorizedAction
    # CMainFrame, kAlarm1, kAlarm2, kBlocking, kEvent, kReports, kTrends, kUal
    "frame_commands/MainFrameMenuState.cpp frame_commands/MainFrameViewSwitch.cpp"
    # kInsertTool
    "layout/ActbarUtilsBands.cpp layout/ActbarUtilsHistory.cpp layout/LayoutHandlingCopy.cpp
     layout/LayoutHandlingMigration.cpp"
    "layout/ActbarUtilsBands.cpp layout/LayoutHandlingSync.cpp"  # kUserBandKey, kUserBandValue
    "layout/ActbarUtilsMenus.cpp layout/CustCmdManagerPopEdit.cpp"  # kTwipsPerInch
    "layout/ActbarUtilsNotes.cpp layout/CustCmdManagerPopEdit.cpp"  # AddTool
    # kSeparator
    "layout/ActbarUtilsNotes.cpp layout/CustCmdManagerPopEdit.cpp layout/LayoutHandlingLocalize.cpp
     layout/LayoutHandlingMigration.cpp"
    "layout/ActbarUtilsPreconf.cpp layout/ActbarUtilsReports.cpp layout/CustCmdManagerPopEdit.cpp"  # Text
    "layout/ActbarUtilsReports.cpp layout/LayoutHandlingCopy.cpp layout/LayoutHandlingSync.cpp"  # Holds
    "layout/ActbarUtilsUserItems.cpp layout/LayoutHandlingPublish.cpp layout/LayoutHandlingSync.cpp"  # kMenuBar
    "layout/CustCmdManager.cpp layout/CustCmdText.cpp"  # kSemicolon, kSgtsKey
    "layout/LayoutHandlingCopy.cpp layout/LayoutHandlingLocalize.cpp"  # ToolId
    # kLevelKey
    "layout/LayoutHandlingCopy.cpp layout/LayoutHandlingPublish.cpp layout/LayoutHandlingSync.cpp
     layout/LayoutHandlingTags.cpp"
    "layout/LayoutHandlingCopy.cpp layout/LayoutHandlingTags.cpp"  # BandName
    "layout/LayoutHandlingPublish.cpp layout/LayoutHandlingSync.cpp layout/LayoutHandlingTags.cpp"  # kTimeStampKey
    "layout/LocalizeDlg.cpp layout/SelectLangDlg.cpp"  # kTexts
    # CMainFrame
    "lists/MainFrameAuthorizations.cpp lists/MainFrameInteractionModes.cpp lists/MainFrameListCommands.cpp
     lists/MainFrameListSetUp.cpp"
    # kAlarmTemplate1, kAlarmTemplate2
    "lists/MainFrameAuthorizations.cpp lists/MainFrameViewInfoFields.cpp lists/MainFrameViewSwitch.cpp"
    "lists/MainFrameInteractionModes.cpp lists/MainFrameMeasReportsCommands.cpp"  # SetChecked
    # SetChecked
    "lists/MainFrameInteractionModes.cpp lists/MainFrameMeasReportsCommands.cpp lists/MainFrameMeasReportsState.cpp
     lists/MainFrameTrendViewModes.cpp"
    "lists/MainFrameInteractionModes.cpp lists/MainFrameTrendView.cpp"  # kNone, kPan, kSelect, kZoom
    # kTrendsKind
    "lists/MainFrameInteractionModes.cpp lists/MainFrameTrendView.cpp lists/MainFrameTrendViewModes.cpp"
    # Checked
    "lists/MainFrameListCommands.cpp lists/MainFrameMeasReportsCommands.cpp lists/MainFrameMeasReportsState.cpp
     lists/MainFrameTrendViewModes.cpp"
    "lists/MainFrameListSetUp.cpp lists/MainFrameTrendViewModes.cpp"  # kLockToolbarsTool
    "lists/MainFrameMeasReportsCommands.cpp lists/MainFrameMeasReportsState.cpp"  # kLegendTool
    "lists/MainFrameMeasReportsState.cpp lists/MainFramePicToolbar.cpp"  # kComboAddItem
    "lists/MainFrameTrendView.cpp lists/MainFrameTrendViewModes.cpp"  # TrendWindow
    "login/ChangePassword.cpp login/MenuLoginDlg.cpp login/RoleSelector.cpp"  # kTexts
    "login/ClientMessagingSession.cpp login/WebSocketClient.cpp"  # DebuggerOutput, TraceAlways
    "login/LoginHandler.cpp login/LoginHandlerLogin.cpp"  # kCouldNotConnectText, kInvalidUserText, kPolicyErrorText
    "login/LoginHandler.cpp login/LoginHandlerLogin.cpp login/LoginHandlerLogout.cpp"  # WipeText
    "login/LoginHandlerLogout.cpp login/LoginHandlerPostLogin.cpp"  # kScriptFailedText
    "login/LoginHandlerLogout.cpp login/MenuLoginDlg.cpp"  # kProductNameText
    # Table
    "platform/com/ClassObjects.cpp platform/res/RawResource.cpp platform/sync/HandleTable.cpp
     platform/ui/MessageTexts.cpp platform/ui/Picture.cpp platform/ui/WindowRegistry.cpp"
    # TheTable
    "platform/com/ClassObjects.cpp platform/sync/HandleTable.cpp platform/ui/MessageTexts.cpp
     platform/ui/WindowRegistry.cpp"
    # Entry
    "platform/com/ClassRegistry.cpp platform/registry/RegistryScript.cpp platform/res/VersionInfo.cpp
     platform/ui/Picture.cpp"
    "platform/com/ClassRegistry.cpp platform/sync/NamedMutex.cpp"  # TheRegistry
    "platform/com/ClassRegistry.cpp platform/sync/NamedMutex.cpp platform/ui/DialogTemplate.cpp"  # Registry
    "platform/com/OleControlWnd.cpp platform/ui/Wnd.cpp"  # ToQRect
    "platform/com/RemoteDispatch.cpp platform/ipc/SessionClaim.cpp"  # Exchange
    "platform/com/SafeArray.cpp platform/time/TimeFormat.cpp"  # Offset
    "platform/com/WireValue.cpp platform/fs/FileApi.cpp"  # Decode
    "platform/com/WireValue.cpp platform/profile/Profile.cpp platform/registry/Registry.cpp"  # Text
    "platform/core/PlatformConfig.cpp platform/fs/PathMap.cpp platform/shell/StartChannel.cpp"  # g_lock
    "platform/core/ProcessInfo.cpp platform/sync/LockFile.cpp"  # ProcessStartTime
    "platform/crash/CrashHandler.cpp platform/fs/FolderReplacement.cpp"  # Encoded
    "platform/crash/CrashHandler.cpp platform/ipc/Ipc.cpp"  # State
    "platform/crash/CrashHandler.cpp platform/shell/StartChannel.cpp"  # g_state
    "platform/crash/SignalSafeWriter.cpp platform/ui/Wnd.cpp"  # CopyText
    # WriteAll
    "platform/fs/AtomicFile.cpp platform/fs/FileApi.cpp platform/shell/StartChannel.cpp platform/ui/LoginSecrets.cpp"
    "platform/fs/FileApi.cpp platform/fs/NativePath.cpp"  # EncodedOrFail, FailWith, FailWithErrno
    "platform/fs/FileLockWait.cpp platform/res/RawResource.cpp"  # Lock
    "platform/fs/FolderReplacement.cpp platform/fs/NativePath.cpp"  # ParentOf
    # IsFolder
    "platform/fs/FolderReplacement.cpp platform/fs/NativePath.cpp platform/fs/PathMap.cpp
     platform/fs/ShellFileOperation.cpp"
    "platform/fs/FolderReplacement.cpp platform/fs/PathMap.cpp"  # Exists
    "platform/fs/FolderReplacement.cpp platform/fs/ShellFileOperation.cpp platform/sync/Sync.cpp"  # NameOf
    "platform/fs/NativePath.cpp platform/profile/IniFileStore.cpp platform/sync/LockFile.cpp"  # ErrorFromErrno
    "platform/fs/PathMap.cpp platform/res/ResourceModule.cpp"  # FindIgnoringCase
    # ListSessionTopLevelWindows, PostToProcess, PublishTopLevelWindows
    "platform/ipc/Ipc.cpp platform/ui/IpcBridge.cpp"
    "platform/ipc/MessageNameRegistry.cpp platform/ipc/WindowDirectory.cpp"  # Cache
    "platform/ipc/MessageNameRegistry.cpp platform/registry/RegistryHive.cpp"  # kLockWait
    "platform/module/Modules.cpp platform/ui/DropFiles.cpp"  # Find
    "platform/profile/IniFileStore.cpp platform/profile/Profile.cpp"  # IniFileStore
    "platform/profile/IniFileStore.cpp platform/ui/LoginSecrets.cpp"  # ReadAll
    "platform/profile/Profile.cpp platform/registry/Registry.cpp"  # CopyValue
    "platform/profile/Profile.cpp platform/registry/RegistryHive.cpp"  # t_batch
    "platform/registry/Registry.cpp platform/registry/RegistryHive.cpp"  # RegistryHive
    "platform/registry/Registry.cpp platform/registry/RegistryScript.cpp"  # Root
    "platform/registry/Registry.cpp platform/ui/Picture.cpp"  # HandleTable
    "platform/res/StringTable.cpp platform/shell/CommandLine.cpp"  # IsBlank
    "platform/shell/ShellFileInfo.cpp platform/ui/MessageBox.cpp"  # IconOf
    "platform/ui/CommandLineInfo.cpp platform/ui/LoginSecrets.cpp"  # FindLoginParts
    "platform/ui/DC.cpp platform/ui/Wnd.cpp"  # ToQColor
    "platform/ui/DialogTemplate.cpp platform/ui/FileChooser.cpp platform/ui/MessageBox.cpp"  # g_mutex
    "platform/ui/FileChooser.cpp platform/ui/KeyboardRule.cpp platform/ui/MessageBox.cpp"  # Record
    "platform/ui/FileChooser.cpp platform/ui/MessageBox.cpp"  # g_answerer, g_shown, kMaxRecorded
    "platform/ui/KeptCloses.cpp platform/ui/WindowStacking.cpp"  # BlockingModal, OwnedBy
    "platform/ui/KeyboardRule.cpp platform/ui/WindowStacking.cpp"  # IsOurs, XConnection, XFocusHolder
    "substitutes/bar/ActiveBarControl.cpp substitutes/basesystem/Installation.cpp"  # Fail
    # kListingBit, kTextClose, kTextCustomize, kTextNewToolbar, kTextRenameToolbar
    "substitutes/bar/BarCustomization.cpp substitutes/bar/BarCustomizeDialog.cpp"
    "substitutes/bar/BarLayoutFile.cpp substitutes/basesystem/VariantArrays.cpp"  # TextOf
    # AcknowledgeAlarm, AcknowledgeAlarms, AcknowledgementsLookedAt, AcknowledgementsUnreadable,
    #   BeginAcknowledgementsWatch, EndAcknowledgementsWatch, IsAlarmAcknowledged, ParseAcknowledgedAlarms
    "substitutes/basesystem/AlarmAcknowledgements.cpp substitutes/basesystem/BaseSystemFactories.cpp
     substitutes/basesystem/CommCompanion.cpp substitutes/basesystem/CommonPrint.cpp
     substitutes/basesystem/CommunicationObject.cpp substitutes/basesystem/DmsLauncher.cpp
     substitutes/basesystem/InstanceHandler.cpp substitutes/basesystem/ListCommunication.cpp
     substitutes/basesystem/LoginManager.cpp substitutes/basesystem/ScriptEvaluator.cpp
     substitutes/basesystem/SettingsTool.cpp substitutes/basesystem/SignalConnector.cpp"
    "substitutes/basesystem/AlarmAcknowledgements.cpp substitutes/basesystem/InstanceHandler.cpp"  # Store
    # ShowBaseSystemWindow, ToolWindowTitle
    "substitutes/basesystem/BaseSystemFactories.cpp substitutes/basesystem/BaseSystemWindows.cpp
     substitutes/basesystem/CommCompanion.cpp substitutes/basesystem/CommonPrint.cpp
     substitutes/basesystem/CommunicationObject.cpp substitutes/basesystem/DmsLauncher.cpp
     substitutes/basesystem/InstanceHandler.cpp substitutes/basesystem/ListCommunication.cpp
     substitutes/basesystem/LoginManager.cpp substitutes/basesystem/ScriptEvaluator.cpp
     substitutes/basesystem/SettingsTool.cpp substitutes/basesystem/SignalConnector.cpp"
    # RegisterDistributionManagementProducts
    "substitutes/basesystem/BaseSystemFactories.cpp substitutes/basesystem/CommCompanion.cpp
     substitutes/basesystem/CommonPrint.cpp substitutes/basesystem/CommunicationObject.cpp
     substitutes/basesystem/DmsLauncher.cpp substitutes/basesystem/DmsRegistration.cpp
     substitutes/basesystem/InstanceHandler.cpp substitutes/basesystem/ListCommunication.cpp
     substitutes/basesystem/LoginManager.cpp substitutes/basesystem/ScriptEvaluator.cpp
     substitutes/basesystem/SettingsTool.cpp substitutes/basesystem/SignalConnector.cpp"
    # ConnectSubstitutes, DisconnectSubstitutes, InstallationFault, ReportInstallationFault
    "substitutes/basesystem/BaseSystemFactories.cpp substitutes/basesystem/CommCompanion.cpp
     substitutes/basesystem/CommonPrint.cpp substitutes/basesystem/CommunicationObject.cpp
     substitutes/basesystem/DmsLauncher.cpp substitutes/basesystem/InstanceHandler.cpp
     substitutes/basesystem/ListCommunication.cpp substitutes/basesystem/LoginManager.cpp
     substitutes/basesystem/ScriptEvaluator.cpp substitutes/basesystem/SettingsTool.cpp
     substitutes/basesystem/SignalConnector.cpp substitutes/basesystem/SubstituteWiring.cpp"
    # Describe, LongArray, TextsOf, VariantsOf
    "substitutes/basesystem/BaseSystemFactories.cpp substitutes/basesystem/CommCompanion.cpp
     substitutes/basesystem/CommonPrint.cpp substitutes/basesystem/CommunicationObject.cpp
     substitutes/basesystem/DmsLauncher.cpp substitutes/basesystem/InstanceHandler.cpp
     substitutes/basesystem/ListCommunication.cpp substitutes/basesystem/LoginManager.cpp
     substitutes/basesystem/ScriptEvaluator.cpp substitutes/basesystem/SettingsTool.cpp
     substitutes/basesystem/SignalConnector.cpp substitutes/basesystem/VariantArrays.cpp"
    # TextArray, VariantArray
    "substitutes/basesystem/BaseSystemFactories.cpp substitutes/basesystem/CommCompanion.cpp
     substitutes/basesystem/CommonPrint.cpp substitutes/basesystem/CommunicationObject.cpp
     substitutes/basesystem/DmsLauncher.cpp substitutes/basesystem/InstanceHandler.cpp
     substitutes/basesystem/ListCommunication.cpp substitutes/basesystem/LoginManager.cpp
     substitutes/basesystem/ScriptEvaluator.cpp substitutes/basesystem/SettingsTool.cpp
     substitutes/basesystem/SignalConnector.cpp substitutes/basesystem/VariantArrays.cpp
     substitutes/lists/ListControl.cpp"
    # Throw
    "substitutes/basesystem/CommunicationObject.cpp substitutes/basesystem/InstanceHandler.cpp
     substitutes/basesystem/ListCommunication.cpp substitutes/basesystem/LoginManager.cpp"
    "substitutes/basesystem/InstallationListDataSource.cpp substitutes/lists/ListControlWidget.cpp"  # TimeText
    "substitutes/display/DisplayControl.cpp substitutes/display/DisplayGraphicObject.cpp"  # Bool
    "substitutes/display/DisplayFileParser.cpp substitutes/display/DisplayRenderer.cpp"  # Doc
    "substitutes/lists/ListDataSource.cpp substitutes/lists/ListNotices.cpp"  # Current
    "tests/app/BBPropertySheetTest.cpp tests/app/BusbarColoringSettingsTest.cpp"  # kApplication, kUser
    "tests/app/CmdLineArgsTest.cpp tests/app/CmdLineTest.cpp"  # Parse
    "tests/app/CmdLineTest.cpp tests/app/CorvaneAppInstanceTest.cpp"  # CaptureStandardError
    "tests/app/CmdLineTest.cpp tests/app/CorvaneAppStartupTest.cpp"  # Case
    "tests/app/CorvaneAppAutomationTest.cpp tests/app/DemoInstallTest.cpp"  # Start
    "tests/app/CorvaneAppControlsTest.cpp tests/app/CorvaneAppViewsTest.cpp"  # WriteDefaultSettings
    "tests/app/CorvaneAppCrashTest.cpp tests/app/CorvaneAppInstanceTest.cpp"  # ReadAll
    "tests/app/CorvaneAppFileNamesTest.cpp tests/app/CorvaneAppIdentityTest.cpp"  # TestApp
    # kDefault
    "tests/commandbar/DefaultLayoutTest.cpp tests/commandbar/LayoutFilesTest.cpp
     tests/commandbar/toolInitializationsTest.cpp"
    "tests/commandbar/FSMenuTest.cpp tests/commandbar/PreconfReportMenusTest.cpp"  # Item
    "tests/custom_commands/AccessDefsTest.cpp tests/custom_commands/PopupEntriesTest.cpp"  # Rights
    # kRemovedForChange
    "tests/custom_commands/CommandEditingAppTest.cpp tests/custom_commands/CommandEditingTest.cpp"
    "tests/custom_commands/CommandEditingAppTest.cpp tests/custom_commands/MainFrameCustCmdExecTest.cpp"  # WriteFile
    "tests/custom_commands/CommandEditingTest.cpp tests/custom_commands/MainFrameCustCmdExecTest.cpp"  # kPict
    "tests/definitions/ListDisplayDefsTest.cpp tests/definitions/ProcessDisplayDefsTest.cpp"  # OpenCase
    # V
    "tests/definitions/PGDisplayVisibilityDialogTest.cpp tests/definitions/ZoomAreaDefsTest.cpp
     tests/definitions/ZoomAreaTreeTest.cpp tests/definitions/ZoomHandlingDialogTest.cpp"
    "tests/definitions/ZoomAreaDefsTest.cpp tests/definitions/ZoomHandlingDialogTest.cpp"  # kAppSection, kUserSection
    "tests/foundation/FileSysUtilsTest.cpp tests/foundation/IniFileHandleTest.cpp"  # Names
    "tests/foundation/FontModifierDialogTest.cpp tests/foundation/IniFileHandlingTest.cpp"  # kTemplate
    # kPict
    "tests/frame/DisplayClickFrameTest.cpp tests/frame/OpenDocumentFileHelperTest.cpp
     tests/frame/StartDisplayArgsTest.cpp"
    # Display
    "tests/frame/FrameCommandTableTest.cpp tests/frame/MainFrameHistoryTest.cpp tests/frame/ViewHistoryTest.cpp"
    # kConfig, kSettings
    "tests/frame/FrameCreationInstancesTest.cpp tests/frame/FrameCreationTest.cpp tests/frame/LayoutSequenceTest.cpp"
    # kUserLayout
    "tests/frame/FrameCreationInstancesTest.cpp tests/frame/FrameCreationTest.cpp tests/frame/LayoutSequenceTest.cpp
     tests/frame/MainFrameLocalizeTest.cpp"
    # kUserChanges
    "tests/frame/FrameCreationTest.cpp tests/frame/LayoutSequenceTest.cpp tests/frame/MainFrameLocalizeTest.cpp"
    "tests/frame/LayoutSequenceTest.cpp tests/frame/MainFrameLocalizeTest.cpp"  # kUserMenuUsage
    "tests/frame/LumenHandOverTest.cpp tests/frame/StartupPathsTest.cpp"  # kBay1, kStation
    "tests/frame/NoteMarkerFrameTest.cpp tests/frame/NoticeDialogsTest.cpp"  # Click
    "tests/frame_commands/BarEventsTest.cpp tests/frame_commands/BaseSystemToolCommandsTest.cpp"  # IsEmpty
    "tests/layout/LocalizeDlgTest.cpp tests/layout/LocalizeModelTest.cpp"  # L
    "tests/lists/ChartViewsTest.cpp tests/lists/TrendViewTest.cpp"  # kTrends
    "tests/lists/MainFrameMeasReportsTest.cpp tests/lists/MainFramePicToolbarTest.cpp"  # Names
    "tests/login/AorRequestDialogTest.cpp tests/login/ClientMessagingSessionTest.cpp"  # Has, Request
    # kWait
    "tests/login/AorRequestDialogTest.cpp tests/login/ClientMessagingSessionTest.cpp
     tests/login/WebSocketClientTest.cpp"
    "tests/login/AorRequestDialogTest.cpp tests/login/PasswordAndRoleDialogsTest.cpp"  # Click, Text
    "tests/login/ClientMessagingSessionTest.cpp tests/login/WebSocketClientTest.cpp"  # kSession
    "tests/login/DMSManagerTest.cpp tests/login/DMSMenuItemsTest.cpp"  # Programs
    "tests/login/DemoMessagingServiceTest.cpp tests/login/LoginHandlerSessionTest.cpp"  # kWebKey
    # kBoundMs
    "tests/main/AutomationServerTest.cpp tests/main/CorvaneStartAndEndTest.cpp tests/main/HandOverStartTest.cpp
     tests/main/LumenReceiverTest.cpp tests/main/PidNamespaceStartTest.cpp tests/main/ProgramNameTest.cpp
     tests/main/StartSaysWhyTest.cpp tests/main/WindowCloseTest.cpp"
    "tests/main/AutomationServerTest.cpp tests/main/SmokeTest.cpp"  # RunProgram
    "tests/main/DialogsInFrontTest.cpp tests/main/KeyboardOrderTest.cpp"  # RunSteps
    "tests/main/HandOverStartTest.cpp tests/main/LumenReceiverTest.cpp"  # TracedRun
    "tests/main/HandOverStartTest.cpp tests/main/LumenReceiverTest.cpp tests/main/StartSaysWhyTest.cpp"  # Display
    "tests/main/HandOverStartTest.cpp tests/main/PidNamespaceStartTest.cpp"  # WindowNames
    # kBoundMs
    "tests/platform/ComLocalServerTest.cpp tests/platform/IpcDeliveryTest.cpp tests/platform/IpcMessageNamesTest.cpp
     tests/platform/SessionClaimFaultTest.cpp"
    # ReadAll
    "tests/platform/CrashDumpTest.cpp tests/platform/ProcessStartOptionsTest.cpp
     tests/platform/ShellStartChannelTest.cpp"
    # CRecordingApp, CThrowingWnd, kThrow
    "tests/platform/CrashDumpTest.cpp tests/platform/UiExceptionBarrierTest.cpp"
    "tests/platform/FsAtomicFileTest.cpp tests/platform/ProfileTest.cpp"  # ReadBytes
    "tests/platform/FsAtomicFileTest.cpp tests/platform/SyncMutexTest.cpp"  # Holder
    "tests/platform/FsShellLinkTest.cpp tests/platform/UiMessageLoopTest.cpp"  # Counted
    # WaitForFile
    "tests/platform/IpcDeliveryTest.cpp tests/platform/ProcessStartOptionsTest.cpp
     tests/platform/SyncLifeLockTest.cpp"
    "tests/platform/SyncEventThreadTest.cpp tests/platform/SyncMutexTest.cpp"  # kBound
    # Call
    "tests/substitutes/AlarmAcknowledgementsTest.cpp tests/substitutes/AlarmRowProtocolTest.cpp
     tests/substitutes/BarControlTest.cpp tests/substitutes/BaseSystemCommonUtilsTest.cpp
     tests/substitutes/BaseSystemInstanceHandlerTest.cpp tests/substitutes/BaseSystemPasswordWipeTest.cpp
     tests/substitutes/BaseSystemTest.cpp"
    "tests/substitutes/BarLayoutFuzzSeedsTest.cpp tests/substitutes/BaseSystemInstanceHandlerTest.cpp"  # ReadAll
    "tests/substitutes/DisplayControlTest.cpp tests/substitutes/DisplayFileTest.cpp"  # Fixtures
    "tests/support/ScriptedServer.cpp tests/support/UserInput.cpp"  # Key
    # V
    "tests/view/ObjectClickTest.cpp tests/view/ObjectContextMenuTest.cpp tests/view/ToolLauncherTest.cpp
     tests/view/ZoomPanInteractionTest.cpp"
    # kTexts
    "view/AddLinkDlg.cpp view/ColorSelect.cpp view/CustomizeNoteMarkerDlg.cpp view/CustomizeSearchPGDlg.cpp
     view/NoteMarkDlg.cpp view/SearchProcessGraphics.cpp view/ShowLinks.cpp"
    "view/AddLinkDlg.cpp view/ObjectClickFrameHost.cpp"  # Frame
    # kSubdrawing
    "view/CorvaneView.cpp view/CorvaneViewNoteEditing.cpp view/ObjectTypes.cpp view/SearchProcessGraphicsSearch.cpp"
    "view/CorvaneViewClick.cpp view/CorvaneViewContextMenu.cpp"  # kEmbeddedClicksText
    # kRightButton
    "view/CorvaneViewClick.cpp view/CorvaneViewContextMenu.cpp view/CorvaneViewMouse.cpp
     view/CorvaneViewNoteEditing.cpp"
    "view/CorvaneViewClick.cpp view/CorvaneViewMouse.cpp view/CorvaneViewNoteEditing.cpp"  # kLeftButton
    "view/CorvaneViewClick.cpp view/CorvaneViewNoteEditing.cpp"  # kNotAuthorizedText
    "view/CorvaneViewClick.cpp view/CorvaneViewToolLauncher.cpp"  # kKindVisualToolFile
    "view/CorvaneViewClick.cpp view/SearchProcessGraphicsSearch.cpp"  # kMaxEmbeddingDepth
    "view/CorvaneViewNoteDisplay.cpp view/CorvaneViewNoteEditing.cpp"  # kNotConnectedText
    "view/CustomizeSearchPGDlg.cpp view/SearchProcessGraphics.cpp view/SearchProcessGraphicsSearch.cpp"  # kMaxText
    "view/NoteMarkDlg.cpp view/ShowLinks.cpp"  # Enable, MainLayout
)

set(CORVANE_UNITY_BATCH_SIZE 16)

# The files each file stays apart from, by its path under the source tree.
foreach(entry IN LISTS CORVANE_UNITY_APART)
  string(REGEX REPLACE "[ \t\r\n]+" ";" files "${entry}")
  foreach(file IN LISTS files)
    set(others ${files})
    list(REMOVE_ITEM others ${file})
    list(APPEND corvane_apart_${file} ${others})
  endforeach()
endforeach()

# A target's files into batches of up to CORVANE_UNITY_BATCH_SIZE, in their order, each into the first batch that
# holds none it stays apart from (its unity group). A file left without a group compiles on its own: those of
# CORVANE_UNITY_ALONE, and those with compile definitions or options of their own.
function(corvane_unity_batches dir target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    if(relative IN_LIST CORVANE_UNITY_ALONE)
      continue()
    endif()
    set(own FALSE)
    foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                              INCLUDE_DIRECTORIES)
      get_source_file_property(value ${path} DIRECTORY ${dir} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(own)
      continue()
    endif()
    set(batch 0)
    while(batch LESS count)
      list(LENGTH members_${batch} size)
      set(meets FALSE)
      foreach(other IN LISTS corvane_apart_${relative})
        if(other IN_LIST members_${batch})
          set(meets TRUE)
          break()
        endif()
      endforeach()
      if(size LESS CORVANE_UNITY_BATCH_SIZE AND NOT meets)
        break()
      endif()
      math(EXPR batch "${batch} + 1")
    endwhile()
    if(batch EQUAL count)
      math(EXPR count "${count} + 1")
    endif()
    list(APPEND members_${batch} ${relative})
    set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES UNITY_GROUP ${target}_${batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Applied in every folder of the build, since a source file's properties belong to the folder that made its
# target.
function(corvane_unity_batches_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      corvane_unity_batches(${dir} ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    corvane_unity_batches_in(${sub})
  endforeach()
endfunction()
if(CMAKE_UNITY_BUILD)
  corvane_unity_batches_in(${CMAKE_SOURCE_DIR})
endif()
