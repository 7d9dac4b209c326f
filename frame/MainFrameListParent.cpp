// CMainFrame: the list controls' parent. The alarm, event, blocking and user-activity lists and the trend
// and report views call it when their mode, selection, filter, navigation or status texts change, ask it for
// shared objects, and hand it objects to locate. The frame keeps the bar's list tools in step and updates the
// view information fields. The controls reach it through one dispatch object of the frame.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "layout/AuthGroupHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/SafeArray.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/ListIds.h"

namespace {

// Calls from the list controls enter through CListControlParentObject, which maps a dispatch
// number to a small function, unpacks the arguments by position and calls the frame method of the
// same name. Those methods mostly read state kept elsewhere, namely the app's current view and
// alarm list template and the frame's m_newLayoutType, to decide which tool ids to enable and
// whether to pass values on to UpdateViewInfoFields. The dispatch object is made on the first
// request and kept by the frame. It holds a plain pointer back, so ReleaseListControlParent has to
// run before the frame is gone.
constexpr UINT kTeldisNotAvailableText = 311;
constexpr UINT kNotConnectedText = 165;
// The slot numbers are compared with the app's m_currentView and with the view kind a list passes
// in, so they have to match the slots the view switch uses: 1, 2, 3 and 6.
constexpr int kAlarmListSlot = 1;
constexpr int kEventListSlot = 2;
constexpr int kBlockingListSlot = 3;
constexpr int kUalSlot = 6;
constexpr int kTemplate1 = 1000;
constexpr int kTemplate2 = 1001;

// The colours the lists offer, as COLORREF (0x00BBGGRR), and the string ids of their names.
constexpr COLORREF kListColours[8] = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x00C0C0, 0xFF00FF, 0xFFFFFF, 0x004080};
// Colour i of the table has the string id 600 + i, counted from zero, so the eight names take 600
// to 607 and must stay in the table's order.
constexpr UINT kFirstColourName = 600;

// The frame's members as the list controls call them, by the parent interface's numbers.
class CListControlParentObject : public CDispatchObject {
 public:
  // Registers every member once, at construction. The functions capture nothing, which lets them
  // convert to the plain function pointer that Add takes; the frame reaches them as a parameter
  // instead.
  explicit CListControlParentObject(CMainFrame* frame) : m_frame(frame) {
    namespace p = listctl::parent;
    Add(p::kGetEABListComm, u"GetEABListComm", [](CMainFrame& f, CDispArgs&, COleVariant& r) {
      r = COleVariant::FromDispatch(f.GetEABListComm());
    });
    Add(p::kLocateObjectInTeldis, u"LocateObjectInTeldis", [](CMainFrame& f, CDispArgs& a, COleVariant&) {
      f.LocateObjectInTeldis(a.String(0), a.String(1), a.String(2));
    });
    Add(p::kLocateObjectInSkylet, u"LocateObjectInSkylet", [](CMainFrame& f, CDispArgs& a, COleVariant&) {
      f.LocateObjectInSkylet(a.String(0), a.String(1), a.String(2));
    });
    Add(p::kGetColorNamesAndValues, u"GetColorNamesAndValues", [](CMainFrame& f, CDispArgs& a, COleVariant&) {
      // Only a by-reference VARIANT can carry a result back to the caller. A missing argument or
      // one of another type becomes null, and GetColorNamesAndValues then does nothing at all.
      VARIANT* names = a.Count() > 0 && a.Raw(0).vt == (VT_BYREF | VT_VARIANT) ? a.Raw(0).pvarVal : nullptr;
      VARIANT* values = a.Count() > 1 && a.Raw(1).vt == (VT_BYREF | VT_VARIANT) ? a.Raw(1).pvarVal : nullptr;
      f.GetColorNamesAndValues(names, values);
    });
    Add(p::kLocateObjectInSkyletInNewWindow, u"LocateObjectInSkyletInNewWindow",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) {
          f.LocateObjectInSkyletInNewWindow(a.String(0), a.String(1), a.String(2));
        });
    Add(p::kFilterSelected, u"FilterSelected", [](CMainFrame& f, CDispArgs& a, COleVariant&) {
      f.FilterSelected(a.Long(0), a.Long(1), a.Long(2));
    });
    // The argument is optional here: a call without it passes 0, and the frame's method ignores
    // the value anyway.
    Add(p::kShowListHelp, u"ShowListHelp",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.ShowListHelp(a.Count() > 0 ? a.Long(0) : 0); });
    Add(p::kEventListModeChanged, u"EventListModeChanged",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.EventListModeChanged(a.Long(0), a.Long(1)); });
    Add(p::kEventSelected, u"EventSelected",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.EventSelected(a.Long(0)); });
    Add(p::kEventNavigationChanged, u"EventNavigationChanged",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.EventNavigationChanged(a.Long(0)); });
    Add(p::kEventStatusTextsNotification, u"EventStatusTextsNotification",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.EventStatusTextsNotification(a.String(0)); });
    Add(p::kAlarmListModeChanged, u"AlarmListModeChanged",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.AlarmListModeChanged(a.Long(0), a.Long(1)); });
    Add(p::kAlarmSelected, u"AlarmSelected",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.AlarmSelected(a.Long(0), a.Long(1)); });
    Add(p::kAlarmAckStatusChanged, u"AlarmAckStatusChanged",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.AlarmAckStatusChanged(a.Long(0), a.Long(1)); });
    Add(p::kAlarmStatusTextsNotification, u"AlarmStatusTextsNotification",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.AlarmStatusTextsNotification(a.Long(0), a.Long(1)); });
    Add(p::kBlockingSelected, u"BlockingSelected",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.BlockingSelected(a.Long(0)); });
    Add(p::kEnableBlockingNavigation, u"EnableBlockingNavigation",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.EnableBlockingNavigation(a.Long(0)); });
    Add(p::kEnableUalNavigation, u"EnableUalNavigation",
        [](CMainFrame& f, CDispArgs& a, COleVariant&) { f.EnableUalNavigation(a.Long(0)); });
    Add(p::kPreconfigurationChanged, u"PreconfigurationChanged",
        [](CMainFrame& f, CDispArgs&, COleVariant&) { f.PreconfigurationChanged(); });
  }
  // The frame is going: later calls do nothing.
  void Detach() { m_frame = nullptr; }

 private:
  using Call = void (*)(CMainFrame&, CDispArgs&, COleVariant&);
  // Wraps a call so that m_frame is read when the call arrives, not when it is registered. That is
  // what lets Detach silence the members already handed out.
  void Add(DISPID id, const char16_t* name, Call call) {
    AddMethod(id, name, [this, call](CDispArgs& a, COleVariant& r) {
      if (m_frame) call(*m_frame, a, r);
    });
  }
  // Not owned and not counted; null after Detach.
  CMainFrame* m_frame;
};

}  // namespace

// Creates the object on the first call and returns the same one afterwards. The pointer comes
// without an AddRef, so the frame's own reference is the one that ReleaseListControlParent gives
// back.
IDispatch* CMainFrame::GetListControlParent() {
  if (!m_listControlParent) m_listControlParent = new CListControlParentObject(this);
  return m_listControlParent;
}

void CMainFrame::ReleaseListControlParent() {
  if (!m_listControlParent) return;
  // Detach has to come before Release: a control may still hold a reference, and the object then
  // outlives this call with a frame pointer that would dangle. The cast relies on the member
  // holding what GetListControlParent created.
  static_cast<CListControlParentObject*>(m_listControlParent)->Detach();
  m_listControlParent->Release();
  m_listControlParent = nullptr;
}

// Hands out the app's pointer without an AddRef of its own, or null when there is no app.
IDispatch* CMainFrame::GetEABListComm() {
  CCorvaneApp* app = App();
  return app ? app->m_listComm : nullptr;
}

void CMainFrame::LocateObjectInTeldis(const CString&, const CString& logicalName, const CString& index) {
  // The package is tested before the login, so a user who lacks both sees the text about the
  // package, not the one about the connection.
  if (!IsLumenPackageInstalled(2)) {
    DoMessageBoxId(kTeldisNotAvailableText, MB_ICONINFORMATION);
    return;
  }
  CCorvaneApp* app = App();
  if (!IsUserLoggedIn()) {
    DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
    return;
  }
  if (!app || !app->m_loginManager) return;
  // The object id is not used on this path; the logical name and the index alone make up the
  // picture path.
  LocateObjectInNetworkEditor(m_commonUtils.MakeAplPicturePath(logicalName, index));
}

void CMainFrame::LocateObjectInSkylet(const CString& objectId, const CString& logicalName, const CString& index) {
  LocateLNIXObject(objectId, logicalName, index, TRUE);
}

void CMainFrame::GetColorNamesAndValues(VARIANT* names, VARIANT* values) {
  if (!names || !values) return;
  // Eight elements with a lower bound of 1, so valid indexes run from 1 to 8. Index 1 takes
  // kListColours[0] and text 600, index 8 takes kListColours[7] and text 607.
  SAFEARRAYBOUND bound{8, 1};
  SAFEARRAY* nameArray = SafeArrayCreate(VT_BSTR, 1, &bound);
  SAFEARRAY* valueArray = SafeArrayCreate(VT_I4, 1, &bound);
  for (LONG i = 1; i <= 8; ++i) {
    const LONG value = static_cast<LONG>(kListColours[i - 1]);
    SafeArrayPutElement(valueArray, &i, &value);
    BSTR name = SysAllocString(CNLSResourceLoader::LoadLocalizedString(kFirstColourName + static_cast<UINT>(i) - 1));
    // For a BSTR array the string itself is passed, not its address as for the numbers above.
    // SafeArrayPutElement stores a copy, so the local string must still be freed.
    SafeArrayPutElement(nameArray, &i, name);
    SysFreeString(name);
  }
  // Whatever the caller left in the variant is freed before it is overwritten. From here on the
  // variant owns the array, and clearing it destroys the array.
  VariantClear(names);
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = nameArray;
  VariantClear(values);
  values->vt = VT_ARRAY | VT_I4;
  values->parray = valueArray;
}

void CMainFrame::LocateObjectInSkyletInNewWindow(const CString& objectId, const CString& logicalName,
                                                 const CString& index) {
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) return;
  // Both names go unquoted into an argument that uses ';' and '=' as separators, so names that
  // fail this test are refused before any text is built. For display D, name N and index 1 the
  // arguments become "D" -locate_object:ln=N;ix=1;showdlg=1, with the quotes around D only.
  if (!IsBaseSystemName(logicalName) || !IsBaseSystemName(index)) {
    TRACE(u"CMainFrame::LocateObjectInSkyletInNewWindow, refused: %s %s\n", logicalName, index);
    return;
  }
  CString embedded;
  CString display = GetLocateDisplayName(objectId, logicalName, index, TRUE, embedded);
  // An embedded display takes precedence over the returned one; if both are empty there is nothing
  // to open and no window is started.
  if (!embedded.IsEmpty()) display = embedded;
  if (display.IsEmpty()) return;
  // The new window logs in through the login-once hand-over, so no login goes on its command line; the
  // display and the locate option are arguments of their own.
  const CString arguments =
      u"\"" + display + u"\" -locate_object:ln=" + logicalName + u";ix=" + index + u";showdlg=1";
  OnMainNewwindowHelper(1, arguments, CString());
}

void CMainFrame::FilterSelected(int viewKind, int filter, int count) {
  CCorvaneApp* app = App();
  // A list that is not in front must not change the tools or fields of the view that is. The test
  // for -1 stops a view kind of -1 from matching when no view is current.
  if (!app || app->m_currentView == -1 || app->m_currentView != viewKind) return;
  // Only the value 1 switches the tools on; other values, non-zero ones included, switch them off.
  // With the event list current, (2, 1, 40) enables 32965, and 62216 too in the new layout, then
  // reports filter 1 and count 40.
  const BOOL on = filter == 1;
  auto tool = [&](LONG id) { m_actbarUtils.EnableActbarItem(id, on, FALSE); };
  switch (viewKind) {
    case kAlarmListSlot:
      // The two alarm templates have separate tool ids. With any other template no tool is
      // touched, but the information fields below are still updated.
      if (app->m_alarmListTemplate == kTemplate1) {
        tool(32968);
        if (m_newLayoutType) tool(62203);
      } else if (app->m_alarmListTemplate == kTemplate2) {
        tool(32971);
        if (m_newLayoutType) tool(62209);
      }
      break;
    case kEventListSlot:
      tool(32965);
      if (m_newLayoutType) tool(62216);
      break;
    case kBlockingListSlot:
      if (m_newLayoutType) {
        tool(7517);
        tool(7518);
      }
      break;
    case kUalSlot:
      if (m_newLayoutType) {
        tool(7532);
        tool(7533);
      }
      break;
    default: break;
  }
  UpdateViewInfoFields(1, filter, count, -1, -1);
}

void CMainFrame::ShowListHelp(int) { m_commonUtils.ShowDocumentation(CString()); }

void CMainFrame::EventListModeChanged(int mode, int count) {
  // While this flag is set, the mode helpers are skipped and only the information field follows
  // the list. The helpers run even if the event list is not the current view; the field does not
  // change then.
  if (!m_eventListFrozenBySwitch) {
    if (mode == 1) OnEventlistUpdatingmodeHelper(0);
    else if (mode == 0) OnEventlistFrozenmodeHelper(FALSE);
  }
  CCorvaneApp* app = App();
  if (app && app->m_currentView == kEventListSlot) UpdateViewInfoFields(2, mode, count, -1, -1);
}

void CMainFrame::EventSelected(int selected) {
  // The right is asked for only when the value is exactly 1, and the tool comes on only if both
  // conditions hold.
  const BOOL enable = selected == 1 && GetAuthGroupHandle().CheckCanEnableToolById(35580);
  m_actbarUtils.EnableActbarItem(35580, enable, FALSE);
}

void CMainFrame::EventNavigationChanged(int flag) {
  CCorvaneApp* app = App();
  if (!app || !app->m_eventListCtl.GetSafeHwnd()) return;
  // The flag says the list is at its newest events: going on makes no sense then.
  const BOOL enable = (flag & 0xFF) == 0;
  for (LONG id : {32829L, 32827L}) m_actbarUtils.EnableActbarItem(id, enable, FALSE);
  if (m_newLayoutType) {
    for (LONG id : {62218L, 62220L}) m_actbarUtils.EnableActbarItem(id, enable, FALSE);
  }
}

void CMainFrame::EventStatusTextsNotification(const CString& text) {
  CCorvaneApp* app = App();
  // The comparison is exact: "LOG" gives 1 and every other text, the empty one included, gives 0.
  if (app && app->m_currentView == kEventListSlot) UpdateViewInfoFields(4, text == u"LOG" ? 1 : 0, -1, -1, -1);
}

void CMainFrame::AlarmListModeChanged(int mode, int count) {
  CCorvaneApp* app = App();
  if (!app) return;
  // The helper depends on mode and template together: mode 1 with template 1001 runs the updating
  // helper of template 2. Other modes or templates run none, yet the field below is still set if
  // the alarm list is current.
  if (!m_alarmListFrozenBySwitch) {
    const int alarmTemplate = app->m_alarmListTemplate;
    if (mode == 1 && alarmTemplate == kTemplate1) OnAlarmlisttemplate1UpdatingmodeHelper(0);
    else if (mode == 1 && alarmTemplate == kTemplate2) OnAlarmlisttemplate2UpdatingmodeHelper(0);
    else if (mode == 0 && alarmTemplate == kTemplate1) OnAlarmlisttemplate1FrozenmodeHelper(0);
    else if (mode == 0 && alarmTemplate == kTemplate2) OnAlarmlisttemplate2FrozenmodeHelper(0);
  }
  if (app->m_currentView == kAlarmListSlot) UpdateViewInfoFields(2, mode, count, -1, -1);
}

void CMainFrame::AlarmSelected(int first, int second) {
  CCorvaneApp* app = App();
  if (!app || !m_newLayoutType) return;
  // Enabled when the first value is non-zero and the second is zero: (1, 0) enables, (0, 0) and
  // (1, 1) disable. These tools exist for the new layout only, hence the early return above.
  const BOOL enable = first != 0 && second == 0;
  if (app->m_alarmListTemplate == kTemplate1) {
    for (LONG id : {62242L, 62243L}) m_actbarUtils.EnableActbarItem(id, enable, TRUE);
  } else if (app->m_alarmListTemplate == kTemplate2) {
    for (LONG id : {62246L, 62247L}) m_actbarUtils.EnableActbarItem(id, enable, TRUE);
  }
}

void CMainFrame::AlarmAckStatusChanged(int all, int page) {
  CCorvaneApp* app = App();
  if (!app) return;
  const BOOL allOn = (all & 0xFF) != 0;
  const BOOL pageOn = (page & 0xFF) != 0;
  // Positions matter: the first and third ids follow allOn, the second and fourth pageOn, and the
  // last two are for the new layout. With template 1000, (1, 0) enables 32850 and 62201 and
  // disables 32851 and 62202.
  LONG ids[4] = {};
  if (app->m_alarmListTemplate == kTemplate1) {
    const LONG template1[4] = {32850, 32851, 62201, 62202};
    std::copy(template1, template1 + 4, ids);
  } else if (app->m_alarmListTemplate == kTemplate2) {
    const LONG template2[4] = {32867, 32868, 62207, 62208};
    std::copy(template2, template2 + 4, ids);
  } else {
    // Without a known template the ids are still zero, so the method leaves before they reach the
    // bar.
    return;
  }
  m_actbarUtils.EnableActbarItem(ids[0], allOn, TRUE);
  m_actbarUtils.EnableActbarItem(ids[1], pageOn, TRUE);
  if (m_newLayoutType) {
    m_actbarUtils.EnableActbarItem(ids[2], allOn, TRUE);
    m_actbarUtils.EnableActbarItem(ids[3], pageOn, TRUE);
  }
}

void CMainFrame::AlarmStatusTextsNotification(int first, int second) {
  CCorvaneApp* app = App();
  if (app && app->m_currentView == kAlarmListSlot) UpdateViewInfoFields(3, first, second, -1, -1);
}

void CMainFrame::BlockingSelected(int value) { TRACE(u"CMainFrame::BlockingSelected(...), %d\n", value); }

void CMainFrame::EnableBlockingNavigation(int flag) {
  TRACE(u"CMainFrame::EnableBlockingNavigation(...), %d\n", flag);
  CCorvaneApp* app = App();
  // Notifications from a blocking list that is not in front are traced but change no tool.
  if (!app || app->m_currentView != kBlockingListSlot) return;
  const BOOL enable = (flag & 0xFF) != 0;
  for (LONG id : {32885L, 32886L}) m_actbarUtils.EnableActbarItem(id, enable, TRUE);
  if (m_newLayoutType) {
    for (LONG id : {62213L, 62214L}) m_actbarUtils.EnableActbarItem(id, enable, TRUE);
  }
}

void CMainFrame::EnableUalNavigation(int flag) {
  TRACE(u"CMainFrame::EnableUalNavigation(...), %d\n", flag);
  CCorvaneApp* app = App();
  // Besides the current view this needs the new layout, because all four ids belong to it;
  // otherwise the call ends after the trace.
  if (!app || app->m_currentView != kUalSlot || !m_newLayoutType) return;
  const BOOL enable = (flag & 0xFF) != 0;
  for (LONG id : {7552L, 7556L, 7553L, 7557L}) m_actbarUtils.EnableActbarItem(id, enable, TRUE);
}

void CMainFrame::PreconfigurationChanged() { TRACE(u"CMainFrame::PreconfigurationChanged(...)\n"); }
