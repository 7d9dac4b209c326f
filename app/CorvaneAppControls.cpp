// The application object's hosted controls: the process display control with the start's display
// settings, the list, trend and report controls in their view slots, and the configured custom displays.

#include "app/CorvaneApp.h"

#include "app/DVPlayerSettings.h"
#include "services/FrameServices.h"
#include "definitions/GenericDisplay.h"
#include "layout/LayoutHandling.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ControlHost.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/core/LastError.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/View.h"
#include "protocol/ListIds.h"

#include <QRect>

#include <functional>
#include <type_traits>

namespace {

// Creates the hosted controls inside the views of m_views, feeds the process display control its
// settings and hands out the controls' dispatch pointers. Start settings travel from the parsed
// command line through CDVPlayerSettings, whose empty optionals mean "not given", into property
// writes that Put guards one by one. The built-in controls share CreateHostedControl, which needs
// a view with a window in the wanted slot, so the views must exist first. Custom displays follow
// in the slots from kFirstCustomSlot on and are kept in two vectors, a counted dispatch pointer
// and its owning host at the same index, which are filled and cleared together.
constexpr UINT kDVPlayerId = 1001;
constexpr UINT kDVPlayerFailureText = 197;
constexpr UINT kCustomDisplaysFailedText = 62030;
using listctl::kTrendProperty15;

// One property write of the display control; a control that refuses it keeps its value, start-up goes on.
void Put(const char16_t* name, const std::function<void()>& write) {
  // Only the two OLE exception kinds end here, with a trace line naming the property. Another
  // exception type passes through to the caller. Since the write is a lambda, a getter called
  // inside it is covered as well, and a variable it was to fill keeps its earlier value when the
  // control refuses.
  try {
    write();
  } catch (const COleDispatchException& e) {
    TRACE(u"CCorvaneApp::ApplyDVPlayerSettings, %s FAILED (0x%08X)\n", CString(name), static_cast<unsigned>(e.m_scError));
  } catch (const COleException& e) {
    TRACE(u"CCorvaneApp::ApplyDVPlayerSettings, %s FAILED (0x%08X)\n", CString(name), static_cast<unsigned>(e.m_sc));
  }
}

// The type comes from both arguments and must match exactly, which is why callers write LONG(3) or
// BOOL(TRUE) instead of a bare literal where the types would otherwise differ. An optional holding
// 0 counts as a value, so the fallback is used only for an empty one.
template <typename T>
T Or(const std::optional<T>& value, T fallback) {
  return value ? *value : fallback;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The process display control

BOOL CCorvaneApp::CreateDVPlayerControl() {
  // The instance handler is told before and after the control is created, and a failed call to it
  // is thrown as an OLE exception instead of returned as FALSE. Without an instance handler no
  // control is created and the result is still TRUE, so TRUE does not prove that a control window
  // exists; HasDisplayControlWindow tells that.
  TRACE(u"CCorvaneApp::CreateDVPlayerControl()\n");
  if (!m_instanceHandler) return TRUE;
  const HRESULT before = platform::com::TryInvokeByName(m_instanceHandler, u"BeforeControlCreation",
                                                        DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  if (FAILED(before)) AfxThrowOleException(before);
  // Created hidden; the start-up shows it.
  const RECT rect{0, 0, 10, 10};
  // Style 0 leaves out WS_VISIBLE. The 10 by 10 rectangle is only a starting size.
  if (!CreateHostedControl(m_dvPlayer, u"ProcessDisplay", kDVPlayerId, kProcessDisplaySlot, rect, 0,
                           kDVPlayerFailureText)) {
    return FALSE;
  }
  const HRESULT after = platform::com::TryInvokeByName(m_instanceHandler, u"AfterControlCreation",
                                                       DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  if (FAILED(after)) AfxThrowOleException(after);
  // One of the two options is enough to make the call, and both values are then passed, including
  // the one that was not given.
  if (m_cmdLine.m_checkPgChange || m_cmdLine.m_checkPgCycle) {
    SetDisplayEngineChecks(m_cmdLine.m_checkPgChangeValue, m_cmdLine.m_checkPgCycleValue);
  }
  // The settings come last because the setters for auto-update and update period do nothing while
  // the control has no window.
  ApplyDVPlayerSettings(CommandLineDVPlayerSettings());
  return TRUE;
}

CDVPlayerSettings CCorvaneApp::CommandLineDVPlayerSettings() const {
  // The command line's "pgview" values: a key the option named is given, every other takes its default.
  const CCmdLine& c = m_cmdLine;
  const CCmdLine::PgViewSettings& v = c.m_pgView;
  CDVPlayerSettings s;
  // Copies one value if its key was given, converting it to the type inside the optional, so a
  // setting passed here must be a std::optional. Given and zero stays distinct from not given: an
  // error filter given as 0 arrives as an optional holding 0 and is written as 0, while a missing
  // one stays empty and becomes 3 in ApplyDVPlayerSettings.
  auto take = [&c](CCmdLine::PgViewKey key, auto& setting, const auto& value) {
    using Setting = typename std::decay_t<decltype(setting)>::value_type;
    if (c.m_pgViewGiven[key]) setting = static_cast<Setting>(value);
  };
  take(CCmdLine::kTooltips, s.tooltips, v.tooltips);
  take(CCmdLine::kErrorFilter, s.errorFilter, v.errorFilter);
  take(CCmdLine::kErrorMsgType, s.errorMessageType, v.errorMsgType);
  take(CCmdLine::kClickOnObjectFilter, s.clickOnObjectFilter, v.clickOnObjectFilter);
  take(CCmdLine::kMouseOverFilter, s.mouseOverFilter, v.mouseOverFilter);
  take(CCmdLine::kInputUsedFilter, s.inputUsedFilter, v.inputUsedFilter);
  take(CCmdLine::kAutoUpdate, s.autoUpdate, v.autoUpdate);
  take(CCmdLine::kUpdatePeriod, s.updatePeriod, v.updatePeriod);
  take(CCmdLine::kBlinkCheckPeriod, s.blinkCheckPeriod, v.blinkCheckPeriod);
  take(CCmdLine::kEnableBlinkOnLoad, s.enableBlinkOnLoad, v.enableBlinkOnLoad);
  take(CCmdLine::kDrawViewOnLoad, s.drawViewOnLoad, v.drawViewOnLoad);
  take(CCmdLine::kReadDataOnUpdate, s.readDataOnUpdate, v.readDataOnUpdate);
  take(CCmdLine::kAutoRepair, s.autoRepair, v.autoRepair);
  take(CCmdLine::kFireStateEvents, s.fireStateEvents, v.fireStateEvents);
  take(CCmdLine::kDrawMode, s.drawMode, v.drawMode);
  take(CCmdLine::kDrawPortStretch, s.drawportStretch, v.drawPortStretch);
  take(CCmdLine::kDrawPortType, s.drawportType, v.drawPortType);
  take(CCmdLine::kEnableRules, s.enableRules, v.enableRules);
  take(CCmdLine::kEnableViewResTable, s.enableViewResTable, v.enableViewResTable);
  take(CCmdLine::kCommandStream, s.commandStream, v.commandStream);
  take(CCmdLine::kReloadCommandStream, s.reloadCommandStream, v.reloadCommandStream);
  take(CCmdLine::kUrlTarget, s.urlTarget, v.urlTarget);
  take(CCmdLine::kDvPathPrefix, s.dvPathPrefix, v.dvPathPrefix);
  take(CCmdLine::kDvPathSuffix, s.dvPathSuffix, v.dvPathSuffix);
  take(CCmdLine::kServerPath, s.serverPath, v.serverPath);
  take(CCmdLine::kAnchor, s.anchor, v.anchor);
  take(CCmdLine::kAnchorName, s.anchorName, v.anchorName);
  take(CCmdLine::kUseAmbientBackColor, s.useAmbientBackcolor, v.useAmbientBackColor);
  take(CCmdLine::kBorderStyle, s.borderStyle, v.borderStyle);
  take(CCmdLine::kLineStyleMode, s.lineStyleMode, v.lineStyleMode);
  take(CCmdLine::kLayerMask, s.layerMask, v.layerMask);
  return s;
}

// Two kinds of settings are mixed here. Those passed through Or are written even when not given,
// with the start default, for example auto-repair 1 or anchor 3. Those behind an if are written
// only when given, so the control otherwise keeps its own value. Moving a setting from one kind to
// the other changes what a start without options does.
void CCorvaneApp::ApplyDVPlayerSettings(const CDVPlayerSettings& s) {
  CDVPlayer& p = m_dvPlayer;
  if (s.tooltips) p.EnableToolTips(*s.tooltips);
  Put(u"errorfilter", [&] { p.SetErrorFilter(Or(s.errorFilter, LONG(3))); });
  Put(u"errormsgtype", [&] { p.SetErrorMessageType(Or(s.errorMessageType, LONG(0))); });
  Put(u"clickonobjectfilter", [&] { p.SetClickOnObjectFilter(Or(s.clickOnObjectFilter, LONG(0))); });
  if (s.mouseOverFilter) Put(u"mouseoverfilter", [&] { p.SetMouseOverFilter(*s.mouseOverFilter); });
  if (s.inputUsedFilter) Put(u"inputusedfilter", [&] { p.SetInputUsedFilter(*s.inputUsedFilter); });
  // Auto-update and update period go through their own methods, which compare with the control's
  // current value first and skip a write that would change nothing.
  SetDVPlayerAutoUpdate(Or(s.autoUpdate, BOOL(TRUE)));
  if (s.updatePeriod) SetDVPlayerUpdatePeriod(*s.updatePeriod);
  if (s.blinkCheckPeriod) Put(u"blinkcheckperiod", [&] { p.SetBlinkCheckPeriod(*s.blinkCheckPeriod); });
  if (s.enableBlinkOnLoad) Put(u"enableblinkonload", [&] { p.SetEnableBlinkOnLoad(*s.enableBlinkOnLoad); });
  Put(u"drawviewonload", [&] { p.SetDrawOnViewLoad(Or(s.drawViewOnLoad, BOOL(FALSE))); });
  if (s.readDataOnUpdate) Put(u"readdataonupdate", [&] { p.SetReadDataOnUpdate(*s.readDataOnUpdate); });
  Put(u"autorepair", [&] { p.SetAutoRepairType(Or(s.autoRepair, LONG(1))); });
  if (s.fireStateEvents) Put(u"firestateevents", [&] { p.SetFireStateEvents(*s.fireStateEvents); });
  if (s.drawMode) Put(u"drawmode", [&] { p.SetDrawMode(*s.drawMode); });
  if (s.drawportStretch) Put(u"drawportstretch", [&] { p.SetDrawportStretch(*s.drawportStretch); });
  if (s.drawportType) Put(u"drawporttype", [&] { p.SetDrawportType(*s.drawportType); });
  if (s.enableRules) Put(u"enablerules", [&] { p.SetEnableRules(*s.enableRules); });
  if (s.enableViewResTable) Put(u"enableviewrestable", [&] { p.SetEnableViewResTable(*s.enableViewResTable); });
  if (s.commandStream) Put(u"commandstream", [&] { p.SetCommandStream(*s.commandStream); });
  if (s.reloadCommandStream) Put(u"reloadcommandstream", [&] { p.SetReloadCommandStream(*s.reloadCommandStream); });
  if (s.urlTarget) Put(u"urltarget", [&] { p.SetUrlTarget(*s.urlTarget); });
  if (s.dvPathPrefix) Put(u"dvpathprefix", [&] { p.SetDVPathPrefix(*s.dvPathPrefix); });
  if (s.dvPathSuffix) Put(u"dvpathsuffix", [&] { p.SetDVPathSuffix(*s.dvPathSuffix); });
  if (s.serverPath) Put(u"serverpath", [&] { p.SetServerPath(*s.serverPath); });
  Put(u"anchor", [&] { p.SetAnchor(Or(s.anchor, LONG(3))); });
  Put(u"anchorname", [&] { p.SetAnchorName(Or(s.anchorName, CString(u"Bounding Box"))); });
  if (s.useAmbientBackcolor) Put(u"useambientbackcolor", [&] { p.SetUseAmbientBackcolor(*s.useAmbientBackcolor); });
  if (s.borderStyle) Put(u"borderstyle", [&] { p.SetBorderStyle(*s.borderStyle); });
  if (s.lineStyleMode) Put(u"linestylemode", [&] { p.SetLineStyleMode(*s.lineStyleMode); });
  if (s.layerMask) Put(u"layermask", [&] { p.SetLayerMask(*s.layerMask); });
}

void CCorvaneApp::RestoreDVPlayerAutoUpdate() {
  // Reads the command line again instead of a stored value, so a temporary change through
  // SetDVPlayerAutoUpdate can be undone at any time. The fallback TRUE has to stay equal to the
  // one in ApplyDVPlayerSettings, or restoring would give another state than the start did.
  SetDVPlayerAutoUpdate(CommandLineDVPlayerSettings().autoUpdate.value_or(TRUE));
}

void CCorvaneApp::SetDVPlayerAutoUpdate(BOOL autoUpdate) {
  if (!m_dvPlayer.GetSafeHwnd()) return;
  Put(u"autoupdate", [&] {
    // Both sides are reduced to on or off before comparing, because a BOOL may hold any non-zero
    // number for true. With 1 from the control and -1 from the caller, a plain comparison would
    // see a difference and write the property needlessly.
    if ((m_dvPlayer.GetAutoUpdate() != FALSE) != (autoUpdate != FALSE)) m_dvPlayer.SetAutoUpdate(autoUpdate);
  });
}

void CCorvaneApp::SetDVPlayerUpdatePeriod(int period) {
  if (!m_dvPlayer.GetSafeHwnd()) return;
  Put(u"updateperiod", [&] {
    // The read sits inside Put too, so a control that refuses to tell its period is traced and
    // left as it is.
    if (m_dvPlayer.GetUpdatePeriod() != period) m_dvPlayer.SetUpdatePeriod(period);
  });
}

void CCorvaneApp::SetDVPlayerBlinkCheckPeriod(int period) {
  if (!m_dvPlayer.GetSafeHwnd()) return;
  // Unlike the auto-update and update period setters, this writes without asking for the current
  // value first.
  Put(u"blinkcheckperiod", [&] { m_dvPlayer.SetBlinkCheckPeriod(period); });
}

BOOL CCorvaneApp::HasDisplayControlWindow() const { return m_dvPlayer.GetSafeHwnd() != nullptr; }

// An empty string stands for no control window as well as for a refused read. OpenDocumentFile
// compares this result with the requested file to decide whether the display is already open. The
// const_cast is needed because the method is const while the wrapper's getter is called on a
// non-const object.
CString CCorvaneApp::GetLoadedViewFile() const {
  CString file;
  if (HasDisplayControlWindow()) Put(u"viewfile", [&] { file = const_cast<CDVPlayer&>(m_dvPlayer).GetViewFile(); });
  return file;
}

CString CCorvaneApp::GetLoadedDisplayName() const {
  CString name;
  if (HasDisplayControlWindow()) {
    Put(u"displayname", [&] { name = const_cast<CDVPlayer&>(m_dvPlayer).GetDisplayName(); });
  }
  return name;
}

// 0.0 means that no scale could be read, either because the control has no window or because it
// refused, so a caller must check for it before dividing.
double CCorvaneApp::GetCurrentScaleFactor() const {
  double scale = 0.0;
  if (HasDisplayControlWindow()) {
    Put(u"currentscalefactor", [&] { scale = const_cast<CDVPlayer&>(m_dvPlayer).GetCurrentScaleFactor(); });
  }
  return scale;
}

// ---------------------------------------------------------------------------------------------------------
// List, trend and report controls

BOOL CCorvaneApp::CanHostInSlot(int slot) const {
  // The view object alone is not enough: its window becomes the parent of the control, so a view
  // whose window is not yet created or already destroyed does not count.
  return HasViewInSlot(slot) && m_views[slot]->GetSafeHwnd() != nullptr;
}

// The list controls start at the full client size of the process display view when that view can
// be measured. Otherwise the 10 by 10 placeholder remains, which still lets the controls be
// created.
RECT CCorvaneApp::ListControlRect() const {
  RECT rect{0, 0, 10, 10};
  // The process display view counts only while the program is connected and the frame shows a view.
  CFrameWnd* frame = GetMainFrame();
  if (m_communication && frame && frame->GetActiveView() && CanHostInSlot(kProcessDisplaySlot)) {
    m_views[kProcessDisplaySlot]->GetClientRect(&rect);
  }
  return rect;
}

template <typename Wrapper>
BOOL CCorvaneApp::CreateHostedControl(Wrapper& control, const char16_t* name, UINT id, int slot, const RECT& rect,
                                      DWORD style, UINT failureText) {
  // A control that already has a window counts as success, so the creation methods can be called
  // again after a partial failure and only make what is still absent.
  if (control.GetSafeHwnd()) return TRUE;
  if (!CanHostInSlot(slot)) {
    // A view slot without its view: the control has no parent to live in.
    SetLastError(ERROR_INVALID_HANDLE);
  } else if (control.Create(name, style, rect, m_views[slot], id)) {
    return TRUE;
  }
  // The last error is read right after the failed attempt, and the branch for a slot without a
  // view sets it by hand for this purpose. A call placed in between could overwrite the code that
  // the message is given.
  ShowCreationFailure(failureText, static_cast<LONG>(GetLastError()));
  return FALSE;
}

BOOL CCorvaneApp::CreateListsControls() {
  TRACE(u"CCorvaneApp::CreateListsControls()\n");
  const RECT rect = ListControlRect();
  const DWORD style = WS_CHILD | WS_VISIBLE;
  // The chain stops at the first failure, so the user sees one failure message at most, and lists
  // created before it stay alive. The numbers after the name are the control id and the view slot;
  // the last one is the failure text.
  return CreateHostedControl(m_alarmListCtl, u"AlarmDisplay", 1002, 1, rect, style, 150) &&
         CreateHostedControl(m_eventListCtl, u"EventDisplay", 1003, 2, rect, style, 151) &&
         CreateHostedControl(m_blockingListCtl, u"BlockingDisplay", 1004, 3, rect, style, 152) &&
         CreateHostedControl(m_ualListCtl, u"UalDisplay", 1005, 6, rect, style, 138);
}

BOOL CCorvaneApp::CreateTrendsControl() {
  TRACE(u"CCorvaneApp::CreateTrendsControl()\n");
  const RECT rect{0, 0, 10, 10};
  if (!CreateHostedControl(m_trendControl, u"TrendsDisplay", 1005, 4, rect, WS_CHILD | WS_VISIBLE, 168)) return FALSE;
  Put(u"trend property 15", [&] {
    LONG value = 0;
    // The property is written only if it is not already 0. Put absorbs an OLE refusal of the read
    // or the write, and the trend control still counts as created.
    m_trendControl.GetProperty(kTrendProperty15, VT_I4, &value);
    if (value != 0) m_trendControl.SetProperty(kTrendProperty15, VT_I4, 0L);
  });
  return TRUE;
}

BOOL CCorvaneApp::CreateMeasReportsControl() {
  TRACE(u"CCorvaneApp::CreateMeasReportsControl()\n");
  const RECT rect{0, 0, 10, 10};
  return CreateHostedControl(m_measControl, u"MeasReportsDisplay", 1006, 5, rect, WS_CHILD | WS_VISIBLE, 149);
}

// The kinds 1 to 6 are the same numbers as the view slots used when these controls were created,
// so both places must change together. Custom displays are not covered here;
// GetCustomDisplayControl serves those.
IDispatch* CCorvaneApp::GetViewControl(int viewKind) const {
  switch (viewKind) {
    case 1: return m_alarmListCtl.GetControlDispatch();
    case 2: return m_eventListCtl.GetControlDispatch();
    case 3: return m_blockingListCtl.GetControlDispatch();
    case 4: return m_trendControl.GetControlDispatch();
    case 5: return m_measControl.GetControlDispatch();
    case 6: return m_ualListCtl.GetControlDispatch();
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Custom displays

std::vector<LONG> CCorvaneApp::CreateCustomDisplayControls(BOOL& allCreated, BOOL showFailures) {
  // Works through the configured identifiers and carries on after a failure, collecting the failed
  // ones for a single message. The returned slot numbers are the configured ones as read from the
  // layout, including those whose control could not be created; allCreated tells whether there
  // were failures. Without a layout the result is empty and allCreated stays TRUE.
  TRACE(u"CCorvaneApp::CreateCustomDisplayControls(...)\n");
  allCreated = TRUE;
  std::vector<LONG> slotNumbers;
  std::vector<CString> identifiers;
  if (CLayoutHandling* layout = GetFrameLayout()) layout->GetGenericDisplay().GetCustomDisplayDefs(slotNumbers, identifiers);
  std::vector<CString> failed;
  for (const CString& identifier : identifiers) {
    if (identifier.IsEmpty()) continue;
    // The slot follows from the number of controls created so far, so a failed or empty identifier
    // uses up no slot. With three identifiers of which the second fails, the first goes to
    // kFirstCustomSlot and the third to kFirstCustomSlot + 1.
    const int slot = kFirstCustomSlot + static_cast<int>(m_customDisplayControls.size());
    // Only components registered with the program can be created: an identifier names a registered class,
    // never a file to load.
    CLSID clsid;
    // A leading brace marks a class id in text form, anything else is looked up as a program id.
    // Reading the first character relies on the check for empty identifiers above. The class id
    // may be used only if the conversion succeeded.
    HRESULT hr = identifier[0] == u'{' ? CLSIDFromString(identifier, &clsid) : CLSIDFromProgID(identifier, &clsid);
    std::unique_ptr<CControlHost> host;
    if (SUCCEEDED(hr) && CanHostInSlot(slot)) {
      CRect area;
      m_views[slot]->GetClientRect(&area);
      host = CControlHost::Create(clsid, CString(), QRect(0, 0, area.Width(), area.Height()),
                                  m_views[slot]->GetWidget(), 0, true, &hr);
    }
    if (!host) {
      allCreated = FALSE;
      failed.push_back(identifier);
      continue;
    }
    // The vector of dispatch pointers holds a reference of its own, which
    // ReleaseCustomDisplayControls gives back. The pointer must be taken before the host is moved
    // into its vector, since the local variable is empty afterwards.
    host->GetDispatch()->AddRef();
    m_customDisplayControls.push_back(host->GetDispatch());
    m_customDisplayHosts.push_back(std::move(host));
  }
  if (showFailures && !failed.empty()) {
    CString text = CNLSResourceLoader::LoadLocalizedString(kCustomDisplaysFailedText);
    for (const CString& identifier : failed) text += CString(u"\n") + identifier;
    DoMessageBox(text, MB_ICONERROR);
  }
  return slotNumbers;
}

void CCorvaneApp::ReleaseCustomDisplayControls(BOOL destroyViews) {
  // The references are given back first, then the hosts are destroyed, and only then the views
  // whose widgets the hosts were created in. Pointers handed out earlier by
  // GetCustomDisplayControl must not be used after this.
  for (IDispatch* control : m_customDisplayControls) control->Release();
  m_customDisplayControls.clear();
  m_customDisplayHosts.clear();
  // Without custom slots there is nothing to cut off, and the resize at the end would lengthen a
  // shorter vector instead of shortening it.
  if (m_views.size() <= static_cast<std::size_t>(kFirstCustomSlot)) return;
  if (destroyViews) {
    for (std::size_t slot = kFirstCustomSlot; slot < m_views.size(); ++slot) {
      CView* view = m_views[slot];
      if (view && view->GetSafeHwnd()) view->DestroyWindow();
      m_views[slot] = nullptr;
    }
  }
  // The custom slots are dropped in either case. With destroyViews FALSE the view windows are left
  // alone and only the pointers to them go.
  m_views.resize(kFirstCustomSlot);
}

IDispatch* CCorvaneApp::GetCustomDisplayControl(int slot) const {
  // Slots count from kFirstCustomSlot, so that slot gives index 0. The sign is tested before the
  // cast, because a negative index would turn into a huge unsigned number. The pointer is returned
  // without an added reference and stays owned by the application object.
  const int index = slot - kFirstCustomSlot;
  if (index < 0 || static_cast<std::size_t>(index) >= m_customDisplayControls.size()) return nullptr;
  return m_customDisplayControls[index];
}
