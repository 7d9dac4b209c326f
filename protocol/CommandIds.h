#pragma once
// The program's command ids: the menu items and bar tools the frame handles by id. The bar layouts carry
// the same numbers as their tools' ids, so a number names one command everywhere. Some commands have
// twins (a menu item and a toolbar tool); both ids stand here.

#include "platform/core/Types.h"

namespace cmd {

constexpr UINT kLogin = 32771;  // the navigation menu's "Login..."
constexpr UINT kBackMenuItem = 32773;
constexpr UINT kBackToolbarTool = 62232;
constexpr UINT kForwardMenuItem = 32774;
constexpr UINT kForwardToolbarTool = 62233;
// The main menu's commands and their toolbar twins.
constexpr UINT kCurrentMenuItem = 32769;
constexpr UINT kCurrentToolbarTool = 62234;
constexpr UINT kOpenMenuItem = 32770;
constexpr UINT kOpenToolbarTool = 62222;
constexpr UINT kSaveMenuItem = 62056;
constexpr UINT kSaveToolbarTool = 62223;
constexpr UINT kFindMenuItem = 62065;
constexpr UINT kFindToolbarTool = 62226;
constexpr UINT kCopyMenuItem = 62068;
constexpr UINT kCopyToolbarTool = 62225;
constexpr UINT kSelectAllMenuItem = 62080;
constexpr UINT kPrintMenuItem = 40010;
constexpr UINT kPrintToolbarTool = 62224;
constexpr UINT kExitMenuItem = 32816;
constexpr UINT kFullScreenClose = 30994;
// The layout resets of the Tools menu and the refill of the application pictures toolbar.
constexpr UINT kResetLayout = 40026;
constexpr UINT kResetIcons = 62077;
constexpr UINT kResetLocalizations = 40023;
constexpr UINT kResetToolbarPositions = 40020;
constexpr UINT kRefreshPicturesToolbar = 33013;
constexpr UINT kAppExit = 57665;  // the framework's application exit
constexpr UINT kIniOptions = 39995;  // the options dialog's call-back: settings were changed
constexpr UINT kAlarmRowAck = 32906;   // the alarm row's acknowledge button
constexpr UINT kAlarmRowHelp = 39988;  // the alarm row's help button
constexpr UINT kFileOpen = 40000;
constexpr UINT kOpenColorSettingTool = 40006;
constexpr UINT kMenuBarSwitch = 54098;  // the tool that brings back the hidden menu bar
// The Reports menu's views and their toolbar twins.
constexpr UINT kAlarmListTemplate1 = 32900;
constexpr UINT kAlarmListTemplate1Tool = 32902;
constexpr UINT kAlarmListTemplate2 = 32901;
constexpr UINT kAlarmListTemplate2Tool = 32903;
constexpr UINT kEventList = 32798;
constexpr UINT kEventListTool = 32904;
constexpr UINT kBlockingList = 32801;
constexpr UINT kUalList = 7525;
constexpr UINT kTrends = 32800;
constexpr UINT kMeasurementReports = 3896;
constexpr UINT kStartupViewFromIniFile = 39999;  // the start view the settings name

constexpr UINT kNewWindowTool = 32772;
constexpr UINT kManualTool = 32802;
constexpr UINT kAlarmRowTool = 32905;
constexpr UINT kZoomToSelectionTool = 33038;
constexpr UINT kStatusBarClock = 35599;
constexpr UINT kViewInfoField = 35607;
constexpr UINT kLogoTool = 61000;
// Tools of the file-system menu.
constexpr UINT kFirstFileSystemItem = 36000;
constexpr UINT kLastFileSystemItem = 36999;
// The application's process display tools (one per display file of the picture folder) and the user tools
// (custom commands). Tool ids are signed on the bar, hence LONG.
constexpr LONG kFirstPictureTool = 41000;
constexpr LONG kLastPictureTool = 42999;
// Tools and System tools: programs of the base system and sibling products, and the audible alarm.
constexpr UINT kToolUserManagement = 32783;
constexpr UINT kToolCalendar = 32784;
constexpr UINT kToolSupervisionLog = 32785;
constexpr UINT kToolDisturbanceRecorder = 32787;
constexpr UINT kToolHvCollection = 32788;
constexpr UINT kToolProcessGraphicsEditor = 32792;
constexpr UINT kToolToolManager = 32793;
constexpr UINT kToolSequencer = 64085;
constexpr UINT kToolControlPanel = 32691;
constexpr UINT kToolSystemConsole = 32803;
constexpr UINT kToolWebDataLoader = 64088;
constexpr UINT kToolAreaOfResponsibility = 64093;
constexpr UINT kToolNetworkEditor = 35570;
constexpr UINT kToolLumenNetwork = 32689;
constexpr UINT kToolLumenWorkstation = 32790;
constexpr UINT kAudioAlarmAck = 35583;
constexpr LONG kFirstUserTool = 45000;
constexpr LONG kLastUserTool = 46999;


// The View menu's commands on the process display and their toolbar twins.
constexpr UINT kViewZoomIn = 32780;
constexpr UINT kViewZoomInTool = 62237;
constexpr UINT kViewZoomOut = 32765;
constexpr UINT kViewZoomOutTool = 62238;
constexpr UINT kViewZoomReset = 32782;
constexpr UINT kViewZoomResetTool = 62240;
constexpr UINT kViewPreviousZoom = 40013;
constexpr UINT kViewPreviousZoomTool = 62236;
constexpr UINT kViewZoomToSelection = 33038;
constexpr UINT kViewZoomToSelectionTool = 62239;
constexpr UINT kViewMousePanning = 61751;
constexpr UINT kViewMousePanningTool = 62250;
constexpr UINT kViewSelectSelection = 62252;
constexpr UINT kViewSelectSelectionTool = 62253;
constexpr UINT kViewPan = 33035;
constexpr UINT kViewPanTool = 62241;
constexpr UINT kViewStepLeft = 33041;
constexpr UINT kViewStepRight = 33044;
constexpr UINT kViewStepUp = 33047;
constexpr UINT kViewStepDown = 33050;
constexpr UINT kViewZoomFind = 61744;
constexpr UINT kViewSaveResetZoom = 40016;
constexpr UINT kViewSaveResetZoomTool = 62235;
constexpr UINT kViewScrollBars = 62285;
constexpr UINT kViewNoteMarkerSymbol1 = 33053;
constexpr UINT kViewNoteMarkerSymbol2 = 33056;
constexpr UINT kViewNoteMarkerSymbol3 = 33059;
constexpr UINT kViewNoteMarkerSymbol4 = 33062;
constexpr UINT kViewNoteMarkerSymbol5 = 33065;
constexpr UINT kZoomFactorTool = 33071;
// Full screen and the bars.
constexpr UINT kViewFullScreen = 32763;
constexpr UINT kViewFullScreenOn = 40001;
constexpr UINT kViewFullScreenOff = 40002;
constexpr UINT kViewStatusBar = 32818;
constexpr UINT kViewLockToolbars = 33100;
constexpr UINT kToolsSaveLayout = 5139;
// Settings, Tools and Help commands and the busbar colouring toolbar.
constexpr UINT kToolsOptions = 32797;
constexpr UINT kCFLSettings = 62071;
constexpr UINT kCFLSettingsTool = 62227;
constexpr UINT kToolsChangeMenuFont = 33195;
constexpr UINT kToolsChangePassword = 64075;
constexpr UINT kToolsCustomize = 32815;
constexpr UINT kConfigurePGShortcuts = 61748;
constexpr UINT kBusbarStartStopToggle = 62271;
constexpr UINT kBusbarToolbarStart = 30996;
constexpr UINT kBusbarToolbarStop = 30997;
constexpr UINT kBusbarToolbarIndicateLoops = 30998;
constexpr UINT kBusbarToolbarSettings = 30999;
constexpr UINT kSystemtoolsBusbarcoloring = 32796;
constexpr UINT kHelpAbout = 32804;
constexpr UINT kHelpManual = kManualTool;
constexpr UINT kHelpManualTool = 62228;

}  // namespace cmd
