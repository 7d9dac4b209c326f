// The process display view: the display control's event-sink map and its handlers, the handling after a
// display has loaded, the cursor-distance test and the error log.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVPlayer.h"
#include "controls/DVView.h"
#include "services/MtxHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleException.h"
#include "platform/core/ThreadCheck.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/WinApp.h"
#include "view/DisplayErrorLog.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Highest level ReadViewAttributes looks for; levels count from 1, so the attribute names end in 1
// to 10.
constexpr int kPriorityLevels = 10;
const char16_t kDisableDecimals[] = u"SADisableSkylDecimalSet";
const char16_t kVersionInfo[] = u"SAVersionInfo";
const char16_t kTopologyGeneration[] = u"NTGeneration";
const char16_t kDisableZoomPan[] = u"SADisableZoomPan";
const char16_t kUpdateRate[] = u"SAUpdateRate";
const char16_t kPriorityResolution[] = u"SAPriorityResolution";

// The leading decimal number of a text ("250 ms" -> 250).
LONG LeadingNumber(const CString& text) { return static_cast<LONG>(_wtol(text)); }
// _wtof gives 0.0 for a text without a leading number, so callers test for an empty text first.
double LeadingReal(const CString& text) { return _wtof(text); }

// What the loaded display's attributes ask for.
struct ViewAttributes {
  // Only the presence of the attribute counts. FALSE, also after a failed read, leads to a notice
  // to the main window unless the picture is a system picture.
  BOOL versionInfo = FALSE;
  // Absence matters only while the layout's m_iAskNtIntegration is set.
  BOOL topologyGeneration = FALSE;
  // Starts as TRUE because the attribute forbids: a display that says nothing can be zoomed and
  // panned.
  BOOL zoomPanAllowed = TRUE;
  // -1 stands for "no rate given", which differs from a rate that was read as 0.
  LONG updateRate = -1;
};

}  // namespace

// The source interface that ConnectControlEvents advises on; the ids used in BuildEventSink are
// dispatch ids of this interface.
IID CCorvaneView::DisplayEventsIid() {
  return platform::com::GuidFromText(u"{5BDCB7B4-51BE-11D2-9D0F-000000000000}");
}

// ---------------------------------------------------------------------------------------------------------
// The event-sink map (control 1001)

void CCorvaneView::BuildEventSink() {
  // Has to run before ConnectControlEvents, which does nothing without a sink. The lambdas hold a
  // bare this, so no event may arrive once the view is gone.
  m_eventSink = CEventSink::Create();
  CEventSink& sink = *m_eventSink;
  sink.On(1, [this](CDispArgs&) { OnUpdateDvPlayerCtrl(); });
  sink.On(-602, [this](CDispArgs& a) {
    // The handler gets a pointer to this local copy, so a key changed through it would not travel
    // back to the control.
    short key = a.Short(0);
    OnKeyDownDvPlayerCtrl(&key, a.Short(1));
  });
  sink.On(-605, [this](CDispArgs& a) { OnMouseDownDvPlayerCtrl(a.Short(0), a.Short(1), a.Long(2), a.Long(3)); });
  sink.On(-604, [this](CDispArgs& a) {
    short key = a.Short(0);
    OnKeyUpDvPlayerCtrl(&key, a.Short(1));
  });
  sink.On(-607, [this](CDispArgs& a) { OnMouseUpDvPlayerCtrl(a.Short(0), a.Short(1), a.Long(2), a.Long(3)); });
  sink.On(-601, [this](CDispArgs&) { OnDblClickDvPlayerCtrl(); });
  sink.On(-606, [this](CDispArgs& a) { OnMouseMoveDvPlayerCtrl(a.Short(0), a.Short(1), a.Long(2), a.Long(3)); });
  sink.On(-600, [this](CDispArgs&) { OnClickDvPlayerCtrl(); });
  sink.On(-608, [this](CDispArgs& a) {
    BOOL cancel = FALSE;
    // Argument 1 is not unpacked; the handler gets a null pointer in its place. The cancel flag is
    // local and its value is not returned to the control.
    OnErrorDvPlayerCtrl(a.Short(0), nullptr, a.Long(2), a.String(3), a.String(4), a.Long(5), &cancel);
  });
  sink.On(7, [this](CDispArgs&) { OnAfterViewLoadedDvPlayerCtrl(); });
  sink.On(9, [this](CDispArgs& a) { OnLogErrorDvPlayerCtrl(a.String(0), a.Long(1), a.Long(2), a.String(3), a.String(4)); });
  sink.On(10, [this](CDispArgs& a) {
    OnClickOnObjectDvPlayerCtrl(a.Short(0), a.Long(1), a.Long(2), a.Dispatch(3), a.String(4));
  });
  // -609, 2 to 6, -603, 8, 11 and 12 are accepted and ignored here.
}

// Disconnects first in every case, so connecting again replaces the old connection instead of
// doubling each event. With connect FALSE or a null control it stops after the disconnect.
void CCorvaneView::ConnectControlEvents(UINT id, IDispatch* control, BOOL connect) {
  if (id != kDisplayControlId || m_eventSink == nullptr) return;
  m_eventSink->Unadvise();
  if (connect && control && !m_eventSink->Advise(control, DisplayEventsIid())) {
    TRACE(u"CCorvaneView::ConnectControlEvents, Advise FAILED\n");
  }
}

// ---------------------------------------------------------------------------------------------------------
// Small handlers

void CCorvaneView::OnUpdateDvPlayerCtrl() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // Stamps the time of the latest control update for the watchdog, in whole seconds.
  m_displayWatchdog.SetLastUpdate(m_displayWatchdog.NowInWholeSeconds());
}

// The application sees the key first and also works out the modifier states. Only a key it passes
// on reaches HandleZoomPanKeys, whose own pass-on answer ends here.
void CCorvaneView::OnKeyDownDvPlayerCtrl(short* key, short) {
  if (IsDocumentBusy() || key == nullptr) return;
  CCorvaneApp* app = App();
  BOOL passOn = TRUE, alt = FALSE, ctrl = FALSE, shift = FALSE;
  // The second argument tells key-down (FALSE) from key-up (TRUE); OnKeyUpDvPlayerCtrl uses the
  // same method.
  if (app) app->HandleViewKeyDown(static_cast<UINT>(*key), FALSE, passOn, alt, ctrl, shift);
  if (!passOn) return;
  BOOL keyPassOn = TRUE;
  HandleZoomPanKeys(static_cast<UINT>(*key), keyPassOn, alt, ctrl, shift);
}

// The application is told of the release before the login and zoom checks, so it also hears of
// keys the view then ignores.
void CCorvaneView::OnKeyUpDvPlayerCtrl(short* key, short shift) {
  if (IsDocumentBusy() || key == nullptr) return;
  CCorvaneApp* app = App();
  BOOL passOn = TRUE, altDown = FALSE, ctrlDown = FALSE, shiftDown = FALSE;
  if (app) app->HandleViewKeyDown(static_cast<UINT>(*key), TRUE, passOn, altDown, ctrlDown, shiftDown);
  if (app == nullptr || !app->IsUserLoggedIn() || !IsZoomPanAllowed()) return;
  // Comes before the slot test, so a half-drawn band disappears even when another view has become
  // current.
  if (m_ctrlBandMode || m_zoomBandMode) {
    app->m_panByClickPending = 0;
    EraseTrackingRectangle();
  }
  if (app->m_currentView != CCorvaneApp::kProcessDisplaySlot) return;
  LeaveInteractionOnKeyUp(static_cast<UINT>(*key), shift);
}

// Decides which mode remains after a key release. The shift argument holds the modifiers still
// down: exactly 2 is Ctrl alone, while 6 (Ctrl and Alt) falls through to the full reset.
void CCorvaneView::LeaveInteractionOnKeyUp(UINT key, short shift) {
  if (!IsCursorOverDisplay()) {
    // The third argument is FALSE: away from the display the modes end without a request for the
    // arrow cursor.
    ResetInteractionModes(TRUE, TRUE, FALSE, TRUE);
    return;
  }
  constexpr short kCtrlOnly = 2;
  if (shift == kCtrlOnly) {
    // Only a released Shift matters while Ctrl is held: back to the Ctrl zoom mode.
    if (key != VK_SHIFT) return;
    // GetKeyState is negative while the key is down. If Ctrl has gone up in the meantime, the full
    // reset below applies.
    if (GetKeyState(VK_CONTROL) < 0) {
      // FALSE forces the mode to be set again, including its cursor, even if the flag is already
      // set.
      SetCtrlZoomMode(FALSE);
      return;
    }
  }
  ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
}

void CCorvaneView::OnDblClickDvPlayerCtrl() {
  if (IsDocumentBusy()) return;
  SetModeCursor();
}

void CCorvaneView::OnClickDvPlayerCtrl() { TRACE(u"CCorvaneView::OnClickDvPlayerCtrl()\n"); }

void CCorvaneView::OnErrorDvPlayerCtrl(short number, BSTR*, LONG code, const CString& source, const CString&, LONG,
                                       BOOL*) {
  // The control shows its own errors as it decides; the view only notes them.
  TRACE(u"CCorvaneView::OnErrorDvPlayerCtrl(%d, %ld, %s)\n", number, static_cast<long>(code), source);
}

// ---------------------------------------------------------------------------------------------------------
// Cursor distance

BOOL CCorvaneView::CheckCursorAdaptDelta(LONG x, LONG y, BOOL clickTest, CLayoutHandling* frame) {
  // Without a recorded mouse position there is nothing to measure, and even a set latch is not
  // consulted.
  if (m_lastMousePosition.x == kUnset || m_lastMousePosition.y == kUnset) return FALSE;
  // Each test keeps its own latch: once passed, it stays TRUE until ResetInteractionModes or
  // SetPanDirectionFlag clears it, even if the cursor moves back.
  int& latch = clickTest ? m_clickLatch : m_dragLatch;
  if (latch) return TRUE;
  if (frame == nullptr) frame = MainLayout();
  if (frame == nullptr) return FALSE;
  POINT point{x, y};
  // The press point is compared in screen coordinates, so the client point has to be converted
  // first.
  ClientToScreen(&point);
  const LONG dx = std::labs(point.x - m_pressPoint.x);
  const LONG dy = std::labs(point.y - m_pressPoint.y);
  if (clickTest) {
    const int limitX = frame->m_iCursorClickDeltaX;
    const int limitY = frame->m_iCursorClickDeltaY;
    // A click must stay within both limits, and a limit of 0 switches off its axis. With limits 4
    // and 4, distances 3 and 4 pass; 5 and 0 fail but set no latch, so a later call can still
    // pass.
    if ((limitX == 0 || dx <= limitX) && (limitY == 0 || dy <= limitY)) latch = 1;
    return latch;
  }
  const int moveX = frame->m_iCursorMoveDeltaX;
  const int moveY = frame->m_iCursorMoveDeltaY;
  // A drag is the opposite: leaving either limit starts it. With limits 4 and 4, distances 3 and 4
  // are no drag yet, 5 and 0 are. A limit of 0 on either axis makes the drag start at once.
  if (moveX != 0 && dx <= moveX && moveY != 0 && dy <= moveY) return latch;
  latch = 1;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------------------
// After a display has loaded

CString CCorvaneView::GetCustomAttributeValue(CDVAttributes& attributes, const CString& name) {
  // A missing collection, name or attribute gives an empty text, so callers cannot tell these
  // cases from an empty value.
  if (attributes.IsEmpty() || name.IsEmpty()) return CString();
  CDVAttribute attribute = attributes.Item(COleVariant(name));
  return attribute.IsEmpty() ? CString() : attribute.GetValue();
}

namespace {

// Collects the flags for the caller but writes the priority resolutions straight into the view. If
// a control call throws halfway, the caller keeps its defaults, while resolutions already written
// stay.
ViewAttributes ReadViewAttributes(CDVView& view) {
  ViewAttributes read;
  if (view.IsEmpty()) return read;
  CDVAttributes attributes = view.GetAttributes();
  if (attributes.IsEmpty()) return read;
  read.versionInfo = attributes.Exists(kVersionInfo);
  read.topologyGeneration = attributes.Exists(kTopologyGeneration);
  read.zoomPanAllowed = !attributes.Exists(kDisableZoomPan);
  if (attributes.Exists(kUpdateRate)) {
    const CString rate = CCorvaneView::GetCustomAttributeValue(attributes, kUpdateRate);
    // An empty value keeps -1; a text without a leading number, such as "fast", gives 0.
    if (!rate.IsEmpty()) read.updateRate = LeadingNumber(rate);
  }
  for (int level = 1; level <= kPriorityLevels; ++level) {
    const CString name = CString::Formatted(u"%s%d", CString(kPriorityResolution), level);
    // Levels are independent: a gap in the numbering does not end the search.
    if (!attributes.Exists(name)) continue;
    const CString value = CCorvaneView::GetCustomAttributeValue(attributes, name);
    if (!value.IsEmpty()) view.SetPriorityResolution(level, static_cast<float>(LeadingReal(value)));
  }
  return read;
}

// The attribute only has to exist and be retrievable; its value is not read.
BOOL DecimalSettingDisabled(CDVView& view) {
  if (view.IsEmpty()) return FALSE;
  CDVAttributes attributes = view.GetAttributes();
  if (attributes.IsEmpty() || !attributes.Exists(kDisableDecimals)) return FALSE;
  return !attributes.Item(COleVariant(CString(kDisableDecimals))).IsEmpty();
}

}  // namespace

// Prepares a freshly loaded display with automatic updating paused, then applies its attributes
// and refreshes. Each group of control calls has its own try block, so a failure in one still lets
// the later steps and the restart of updating run.
void CCorvaneView::OnAfterViewLoadedDvPlayerCtrl() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  TRACE(u"CCorvaneView::OnAfterViewLoadedDvPlayerCtrl()\n");
  CCorvaneApp* app = App();
  if (app == nullptr || !HasPlayerWindow()) return;
  CDVPlayer& player = *Player();
  BOOL autoUpdateWasOn = FALSE;
  try {
    // If this throws, the flag stays FALSE and updating is neither paused here nor switched on at
    // the end.
    autoUpdateWasOn = player.GetAutoUpdate();
  } catch (const COleException&) {
  }
  // No update cycle may run into the preparation of the objects.
  if (autoUpdateWasOn) app->SetDVPlayerAutoUpdate(FALSE);

  BOOL decimalsDisabled = FALSE;
  try {
    CDVView view = player.GetView();
    decimalsDisabled = DecimalSettingDisabled(view);
  } catch (const COleException&) {
  }
  TRACE(u"CCorvaneView::OnAfterViewLoadedDvPlayerCtrl(), preparing objects (bDisableDecimalSetting=%d)...\n",
        decimalsDisabled);
  CDisplayInfoHelper& info = app->GetDisplayInfoHelper();
  CString user;
  // The name has to be set before PrepareObjects runs; without a login or on failure the helper
  // keeps what it had.
  if (app->IsUserLoggedIn() && SUCCEEDED(app->GetSessionUserName(user))) info.SetUserName(user);
  info.PrepareObjects(!decimalsDisabled);
  TRACE(u"CCorvaneView::OnAfterViewLoadedDvPlayerCtrl(), objects prepared...\n");
  app->StorePDModifiedTime();

  ViewAttributes attributes;
  try {
    CDVView view = player.GetView();
    attributes = ReadViewAttributes(view);
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::OnAfterViewLoadedDvPlayerCtrl(), reading the attributes FAILED\n");
  }

  CWnd* mainWindow = AfxGetMainWnd();
  CLayoutHandling* layout = MainLayout();
  if (mainWindow && mainWindow->GetSafeHwnd() && !app->IsSystemPicture(CString())) {
    // At most one notice goes out, and the topology one (1) wins over the version one (0). Posting
    // lets this handler finish before the main window reacts.
    if (!attributes.topologyGeneration && layout && layout->m_iAskNtIntegration) {
      mainWindow->PostMessage(kVersionNoticeMessage, 1, 0);
    } else if (!attributes.versionInfo) {
      mainWindow->PostMessage(kVersionNoticeMessage, 0, 0);
    }
  }
  // Written on every load, so a ban from the previous display does not carry over.
  // HandleZoomPanKeys reads it.
  app->m_zoomPanAllowed = attributes.zoomPanAllowed;
  if (mainWindow && mainWindow->GetSafeHwnd()) {
    // Stands in when there is no layout to supply its own utilities.
    CCommonUtils ownUtils;
    CCommonUtils& utils = layout ? layout->GetCommonUtils() : ownUtils;
    utils.SetUpdateValuesForDVPlayer(attributes.updateRate, attributes.updateRate);
  }
  try {
    // Comes after the attributes are applied and before updating resumes, so the redraw uses the
    // new settings.
    player.Refresh();
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::OnAfterViewLoadedDvPlayerCtrl(), Refresh FAILED\n");
  }
  // Restores the former state only; a display that was not updating stays that way.
  if (autoUpdateWasOn) app->SetDVPlayerAutoUpdate(TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Error log

void CCorvaneView::OnLogErrorDvPlayerCtrl(const CString& message, LONG severity, LONG code, const CString& why,
                                          const CString& where) {
  // Without an application or a live main window the error is dropped, not queued.
  CCorvaneApp* app = App();
  CWnd* mainWindow = AfxGetMainWnd();
  if (app == nullptr || mainWindow == nullptr || !mainWindow->GetSafeHwnd()) return;
  CLayoutHandling* layout = MainLayout();
  CFilePathGen ownPaths;
  // The layout's path generator is preferred; a local one supplies the temporary folder when there
  // is no layout.
  CFilePathGen& paths = layout ? layout->GetFilePathGen() : ownPaths;
  CDisplayErrorLog::Entry entry;
  entry.message = message;
  entry.severity = severity;
  entry.code = code;
  entry.why = why;
  entry.where = where;
  CDisplayErrorLog(paths.GetTempFolder()).Report(app->GetMtxHandle(), entry);
}
