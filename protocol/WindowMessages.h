#pragma once
// The program's private window messages (WM_USER + n), each once, by name. Most go to the main frame from
// the application, the views, the dialogs and the worker threads; the few that a dialog sends to itself or
// to its parent say so. They never cross between processes (only registered messages do), so each number
// means one thing in the whole program.

#include "platform/ui/UiDefs.h"

namespace wm {

// Call-backs of the base system and the worker threads (frame/MessageWorkers).
constexpr UINT kEabCommunicationCallback = WM_USER + 0x01;
constexpr UINT kListCallback = WM_USER + 0x02;    // list-communication call-back and alarm row
constexpr UINT kBlinkingTool = WM_USER + 0x03;    // blinking alarm tool (the list tools' states)
constexpr UINT kLogoutEvent = WM_USER + 0x04;     // lParam logout reason
constexpr UINT kClock = WM_USER + 0x06;           // status-bar clock
constexpr UINT kShortcutFilesShadowing = WM_USER + 0x08;
constexpr UINT kAutoZoom = WM_USER + 0x09;        // zooms the shown display to its kept area

// The custom-command manager.
constexpr UINT kCustCmdManage = WM_USER + 0x0B;
constexpr UINT kCustCmdEdit = WM_USER + 0x0C;
constexpr UINT kCustCmdRemove = WM_USER + 0x0D;
constexpr UINT kCustCmdCreateNew = WM_USER + 0x0E;
constexpr UINT kCustCmdConfigureMenuAccess = WM_USER + 0x0F;
constexpr UINT kCustCmdConfigurePgListViewAccess = WM_USER + 0x10;
constexpr UINT kCustCmdRemoveMenuAccess = WM_USER + 0x11;
constexpr UINT kCustCmdRemovePgListViewAccess = WM_USER + 0x12;
constexpr UINT kCustCmdConfigMenuAccessGroupLevel = WM_USER + 0x13;
constexpr UINT kCustCmdRemoveMenuAccessGroupLevel = WM_USER + 0x14;
constexpr UINT kCustCmdView = WM_USER + 0x15;

constexpr UINT kVersionNotice = WM_USER + 0x18;   // the view's display-version notice

// The Find dialog (the search tool).
constexpr UINT kFindZoom = WM_USER + 0x19;        // wParam BSTR "x1,y1,x2,y2", freed by the frame
// The Find dialog went; the application sends it as well after a display was opened (the results of
// a search no longer apply).
constexpr UINT kFindReset = WM_USER + 0x1A;
constexpr UINT kLogoutEventExit = WM_USER + 0x1B;  // lParam logout reason; once per process

// The display-visibility dialog to its parent (posted, so they arrive in posting order).
constexpr UINT kVisibilityStored = WM_USER + 0x1C;
constexpr UINT kVisibilityFill = WM_USER + 0x1D;   // wParam 0 (application list) or BSTR user name
constexpr UINT kVisibilityOk = WM_USER + 0x1E;

constexpr UINT kFindMoved = WM_USER + 0x1F;

// File changes delegated to the base system's list communication.
constexpr UINT kCreateFolder = WM_USER + 0x28;    // wParam BSTR folder, freed by the frame
constexpr UINT kDeleteFile = WM_USER + 0x29;      // wParam BSTR file, freed by the frame

// Bar configuration.
constexpr UINT kSemigraphicsToolSizeConfig = WM_USER + 0x2A;
constexpr UINT kChangeIconSize = WM_USER + 0x2B;
constexpr UINT kZoomAreaListRefresh = WM_USER + 0x2E;  // the zoom-area dialog to itself
constexpr UINT kIconSizeChanged = WM_USER + 0x30;
constexpr UINT kComboPicChange = WM_USER + 0x31;
constexpr UINT kPicStateUpdate = WM_USER + 0x32;
constexpr UINT kLoginIconsUpdate = WM_USER + 0x33;
constexpr UINT kDisplaySettingsChanged = WM_USER + 0x34;

// The settings file between the search tool and the frame.
constexpr UINT kLockIniFileWrite = WM_USER + 0x35;    // sent; 0 when the lock was not taken
constexpr UINT kUnlockIniFileWrite = WM_USER + 0x36;  // sent
constexpr UINT kLogoutNoticeClosed = WM_USER + 0x37;  // the logout notice dialog was dismissed
constexpr UINT kSynchronizeIni = WM_USER + 0x39;      // sent
constexpr UINT kSyncTime = WM_USER + 0x3A;            // wParam BSTR file, lParam BSTR section
constexpr UINT kShellOpen = WM_USER + 0x3B;           // wParam BSTR path, lParam BSTR parameters

// Gestures of the view.
constexpr UINT kViewPanGesture = WM_USER + 0x3C;
constexpr UINT kViewZoomInGesture = WM_USER + 0x3D;
constexpr UINT kViewZoomOutGesture = WM_USER + 0x3E;
constexpr UINT kViewStoreZoomAreaGesture = WM_USER + 0x3F;
constexpr UINT kViewZoomResetGesture = WM_USER + 0x40;
constexpr UINT kToolFontSizeConfig = WM_USER + 0x41;

// The start-up message the application posts once (one of five ways to start).
constexpr UINT kStartWithLoginDlg = WM_USER + 0x42;
constexpr UINT kStartWithStartupIniAndLoginDlg = WM_USER + 0x43;
constexpr UINT kStartWithoutStartupIniAndLoginDlg = WM_USER + 0x44;
constexpr UINT kStartWithCmdListView = WM_USER + 0x45;
constexpr UINT kStartWithLoginOnce = WM_USER + 0x46;

constexpr UINT kActivateAppForLumen = WM_USER + 0x47;
constexpr UINT kDelayedStartDisplay = WM_USER + 0x48;
constexpr UINT kAlarmIndicators = WM_USER + 0x4A;     // alarm-indicator tool enabling
constexpr UINT kSessionTimeoutTick = WM_USER + 0x4B;
constexpr UINT kProcessDisplayRefresh = WM_USER + 0x4C;  // the display watchdog: no update for too long
constexpr UINT kShowMessageBox = WM_USER + 0x4D;
constexpr UINT kDialogCommand = WM_USER + 0x4E;       // a copy of the command text
constexpr UINT kSaveSession = WM_USER + 0x4F;

// Area-of-responsibility requests of the client messaging.
constexpr UINT kAorRequest = WM_USER + 0x60;
constexpr UINT kAorRequestCancel = WM_USER + 0x61;
constexpr UINT kAorRequestAnswered = WM_USER + 0x62;  // the request dialog ended; its parent takes the answer

// The process display view to itself: the deferred actions of an object click.
constexpr UINT kChangePictureOnClick = WM_USER + 0x2C;     // open the clicked object's picture
constexpr UINT kExecuteClickedObjectCmd = WM_USER + 0x2D;  // open the display the clicked object names
constexpr UINT kOpenToolOnClick = WM_USER + 0x2F;          // wParam BSTR ProgID, freed by the view
constexpr UINT kShowLoginForClick = WM_USER + 0x38;        // a click while nobody is logged in

// The Select Window dialog.
constexpr UINT kSelectWindowOpen = WM_USER + 0x69;
constexpr UINT kSelectWindowRefresh = WM_USER + 0x6A;

// The frame to itself: an object's context menu closed, the display's own menu takes its items back (posted,
// so that the command of the entry chosen runs first).
constexpr UINT kPicSpecificMenuRebuild = WM_USER + 0x72;

}  // namespace wm
