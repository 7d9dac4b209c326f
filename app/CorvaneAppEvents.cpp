// CCorvaneApp: the events of the base system's objects: the signal connector's values, the login manager's
// dialog commands, the communication object's logout events and the list communication object's
// call-backs (through CReceiver). Each turns into work for the frame, answers to the base system or
// messages to the other instances; none shows a dialog itself.

#include "app/CorvaneApp.h"

#include "services/FrameServices.h"
#include "services/LoginHandlerState.h"
#include "app/Receiver.h"
#include "commandbar/ActBarHelper.h"
#include "foundation/CommonUtils.h"
#include "protocol/CommandIds.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/core/Handles.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowMessageDefs.h"

#include <cmath>

namespace {

// Takes loosely typed COM values apart, checks them and hands the result to the frame, the base
// system or other instances. The helpers read arrays and numbers out of variants and report an
// unfit one with false or 0, so that a handler can put in -1 or leave. NotificationSkyl is the
// branch point for the Handle... methods and shares the flag m_bSetSkipCSToolColorsChangedMsg with
// HandleColorSchemeLoaded. OnLogoutEvent stores m_logoutReasonText, which ExitInstance later
// builds into the exit message. CreateReceiver hooks a receiver to m_listComm, and DeleteReceiver
// must unhook it before its reference is given up.
struct LogoutReason {
  LONG reason;
  UINT text;
};
// The logout reasons the application acts on, with their texts; reasons 4 and 7 and any other are ignored.
constexpr LogoutReason kLogoutReasons[] = {
    {1, 61740},  // "Application state changed to cold"
    {2, 61741},  // "Application state changed to warm"
    {3, 61744},  // "Kelvane OPC Server Shutdown"
    {5, 61744},
    {6, 64080},  // "User credentials removed"
    {8, 64092},  // "User logged off due to single user session"
};

// The result 0 doubles as "not acted on", so no entry in the table may have 0 as its text. Reason
// 5 gives 61744, the same text as reason 3, while reason 4 falls through to 0 and OnLogoutEvent
// then leaves.
UINT LogoutReasonText(LONG reason) {
  for (const LogoutReason& known : kLogoutReasons) {
    if (known.reason == reason) return known.text;
  }
  return 0;
}

// Element `index` of a one-dimensional array held by `array`, as a variant; false when it cannot be read.
bool ArrayElement(const VARIANT& array, LONG index, COleVariant& element) {
  // By-reference arrays are refused because their pointer lies in another member of the variant
  // than parray.
  if ((array.vt & VT_ARRAY) == 0 || (array.vt & VT_BYREF) != 0 || array.parray == nullptr) return false;
  const VARTYPE kind = static_cast<VARTYPE>(array.vt & ~VT_ARRAY);
  // Frees what an earlier read left in the element, since the lines below overwrite its type and
  // data without looking at them.
  element.Clear();
  // An array of variants delivers a whole variant, type included, so it is written over the
  // complete element and not just its data part.
  if (kind == VT_VARIANT) return SUCCEEDED(SafeArrayGetElement(array.parray, &index, &element));
  // For other kinds SafeArrayGetElement copies only the raw data, so the type has to be set by
  // hand. The address of llVal serves as the start of the data union. A string arrives as a copy
  // that the element then owns and frees.
  element.vt = kind;
  if (FAILED(SafeArrayGetElement(array.parray, &index, &element.llVal))) {
    // Without this reset the element would claim a type whose data was not read, and clearing it
    // later could free a pointer that is not there.
    element.vt = VT_EMPTY;
    return false;
  }
  return true;
}

// Counts the elements of a one-dimensional array; anything else, also an array of more dimensions,
// counts as 0, so the callers' loops simply do not run. Bounds 0 to 4 give 4 - 0 + 1 = 5, and an
// empty array with bounds 0 to -1 gives 0.
LONG ElementCount(const VARIANT& array) {
  if ((array.vt & VT_ARRAY) == 0 || (array.vt & VT_BYREF) != 0 || array.parray == nullptr) return 0;
  if (SafeArrayGetDim(array.parray) != 1) return 0;
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(array.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(array.parray, 1, &upper))) {
    return 0;
  }
  return upper - lower + 1;
}

// A 32-bit integer as it is, a 4-byte float cut to an integer; false for any other kind.
bool AsInteger(const VARIANT& value, LONG& number) {
  if (value.vt == VT_I4) {
    number = value.lVal;
    return true;
  }
  // The cast is only defined for values that fit a LONG, so NaN, infinity and anything from
  // 2147483648 up in size are refused first. The cast cuts towards zero: 12.9 becomes 12 and -3.7
  // becomes -3.
  if (value.vt == VT_R4 && std::isfinite(value.fltVal) && std::fabs(value.fltVal) < 2147483648.0f) {
    number = static_cast<LONG>(value.fltVal);
    return true;
  }
  return false;
}

// An unsigned 16-bit value; false for any other kind.
bool AsUnsignedShort(const COleVariant& value, int& number) {
  if (value.vt != VT_UI2) return false;
  // iVal is signed, so the cast keeps large values positive: a stored 65535 would otherwise come
  // out as -1.
  number = static_cast<std::uint16_t>(value.iVal);
  return true;
}

// Writes the texts and colours of a notification to the trace. It leaves at once when tracing is
// off, so the array is not walked for nothing, and it changes neither the value nor the
// application.
void TraceNotificationValue(const COleVariant& value) {
  if (!platform::IsTraceOn() || value.vt != (VT_ARRAY | VT_VARIANT)) return;
  const LONG count = ElementCount(value);
  for (LONG i = 0; i < count; ++i) {
    COleVariant element;
    if (!ArrayElement(value, i, element)) continue;
    if (element.vt == VT_BSTR) {
      TRACE(u" text=%s\n", CString(element.bstrVal));
      continue;
    }
    // An array of (text, colour) pairs after its text.
    const LONG pairs = ElementCount(element) / 2;
    // Pair p sits at indexes 2p and 2p + 1, so pair 1 is read from elements 2 and 3. The halving
    // drops a last element without a partner: 5 elements give 2 pairs. An element that is no array
    // counts 0 and gives none.
    for (LONG p = 0; p < pairs; ++p) {
      COleVariant text;
      COleVariant colour;
      LONG rgb = 0;
      if (!ArrayElement(element, 2 * p, text) || !ArrayElement(element, 2 * p + 1, colour) || text.vt != VT_BSTR ||
          !AsInteger(colour, rgb)) {
        continue;
      }
      TRACE(u"  text=%s: R=%d,G=%d,B=%d\n", CString(text.bstrVal), static_cast<int>(rgb & 0xFF),
            static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The signal connector

void CCorvaneApp::OpcItemValuesChanged(const COleVariant& handles, const COleVariant& values) {
  // Turns the two parallel arrays into lists of integers for the alarm indicators. The lock is
  // held until UpdateAlarmInds returns, so updates from different threads go through one after
  // another; being recursive, it lets the same thread come in again without blocking itself.
  TRACE(u"CCorvaneApp::OpcItemValuesChanged(...)\n");
  std::lock_guard<std::recursive_mutex> lock(m_opcValuesLock);
  if (handles.vt == VT_EMPTY) {
    TRACE(u"(CCorvaneApp)    Received none values\n");
    return;
  }
  const LONG count = ElementCount(handles);
  TRACE(u"(CCorvaneApp)    Received %d values\n", static_cast<int>(count));
  std::vector<LONG> handleList;
  std::vector<LONG> valueList;
  for (LONG i = 0; i < count; ++i) {
    COleVariant element;
    LONG number = -1;
    if (!ArrayElement(handles, i, element)) {
      // An unreadable handle still takes a place in the list as -1, so that the handles after it
      // stay level with their values.
      handleList.push_back(-1);
    } else if (AsInteger(element, number)) {
      handleList.push_back(number);
    }
    number = -1;
    // A value that is missing or of another type goes on as -1. If there are 3 handles but only 2
    // values, the third read fails and the list ends in -1.
    if (!ArrayElement(values, i, element) || !AsInteger(element, number)) number = -1;
    valueList.push_back(number);
  }
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return;
  if (CFrameServices* services = GetFrameServices()) services->UpdateAlarmInds(handleList, valueList);
}

// ---------------------------------------------------------------------------------------------------------
// The login manager

void CCorvaneApp::DialogCommand(const CString& command) {
  TRACE(u"CCorvaneApp::DialogCommand(...)\n");
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return;
  // The frame's handler frees the copy.
  BSTR copy = SysAllocString(command.ToU16().c_str());
  // If the post fails, no handler will receive the copy, so it still belongs to this method and is
  // freed here.
  if (!::PostMessage(m_pMainWnd->GetSafeHwnd(), kMsgDialogCommand, reinterpret_cast<WPARAM>(copy), 0)) {
    SysFreeString(copy);
  }
}

// Answers questions that the base system asks through the login manager. Only CALLBACK_MSG is
// served, with ARG1 as the kind of question and ARG2 as its data. The answer goes back under the
// same ARG1 text, so the asker can match it.
void CCorvaneApp::DialogCommand2(const CString& command, const COleVariant& argument) {
  TRACE(u"CCorvaneApp::DialogCommand2(...)\n");
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return;
  const CString text = argument.vt == VT_BSTR ? CString(argument.bstrVal) : CString();
  const CString arg1 = CActBarHelper::GetTextStrValue(text, u"ARG1:", u";");
  const CString arg2 = CActBarHelper::GetTextStrValue(text, u"ARG2:", u";");
  if (command != u"CALLBACK_MSG") return;
  if (arg1 == u"SKYLSTR") {
    // ARG2 is the number of a text resource in decimal digits; _wtol gives 0 when it does not
    // start with a number.
    SendCallBackResponse(arg1, CNLSResourceLoader::LoadLocalizedString(static_cast<UINT>(_wtol(arg2))));
    return;
  }
  if (arg1 != u"COLORINDEX") return;
  CString colours;
  int start = 0;
  // Walks the comma-separated colour indexes. For "3,7" the first round takes "3" and moves start
  // to 2, the second finds no further comma and takes "7" up to the end of the text.
  while (start < arg2.GetLength()) {
    int comma = arg2.Find(u',', start);
    if (comma < 0) comma = arg2.GetLength();
    const CString index = arg2.Mid(start, comma - start);
    // A comma with nothing after it ends the list.
    if (index.IsEmpty()) break;
    COLORREF colour = 0;
    // An index without a colour is left out, so the answer may hold fewer entries than were asked
    // for. A COLORREF keeps red in its lowest byte: 0x00FF8000 is written as "0,128,255". Entries
    // are parted by semicolons because commas already part the three colour values.
    if (GetColorIndexValue(_wtol(index), colour)) {
      if (!colours.IsEmpty()) colours += u";";
      colours += CString::Formatted(u"%d,%d,%d", static_cast<int>(colour & 0xFF),
                                    static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
    }
    start = comma + 1;
  }
  if (!colours.IsEmpty()) SendCallBackResponse(arg1, colours);
}

// ---------------------------------------------------------------------------------------------------------
// The communication object

void CCorvaneApp::OnLogoutEvent(LONG reason, LONG appNumber) {
  TRACE(u"CCorvaneApp::OnLogoutEvent, reason=%d, appNumber=%d\n", static_cast<int>(reason),
        static_cast<int>(appNumber));
  const UINT reasonText = LogoutReasonText(reason);
  if (m_loginHandler == nullptr || !m_loginHandler->m_connected || reasonText == 0) return;
  const LONG loggedApplication = m_loginHandler->m_appNumber;
  // An event number of -1 addresses every application. Logged in as 5, events for 5 and -1 are
  // taken and one for 7 is dropped. While the login handler's own number is -1, the test below
  // lets any event number through.
  const BOOL forThisApplication =
      IsUserLoggedIn() && (appNumber == loggedApplication || appNumber == -1);
  if (!forThisApplication && loggedApplication != -1) return;

  // Stored before any message goes out, because the exit started further down reads it for the
  // closing message.
  m_logoutReasonText = CNLSResourceLoader::LoadLocalizedString(reasonText);
  const HWND main = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
  if (loggedApplication != -1 && m_uKELVDownFromSkylMsg != kUnregisteredMessage) {
    ::PostMessage(HWND_BROADCAST, m_uKELVDownFromSkylMsg, platform::HandleValue(main),
                  static_cast<LPARAM>(loggedApplication));
  }
  if (m_cmdLine.m_coldAction && !m_cmdLine.m_coldActionFile.IsEmpty() && main != nullptr) {
    // The user named this file to be opened: it is opened as a document, never run by a shell.
    auto* layout = dynamic_cast<CLayoutHandling*>(m_pMainWnd);
    CCommonUtils ownUtils;
    (layout ? layout->GetCommonUtils() : ownUtils)
        .MyShellExecute(u"open", m_cmdLine.m_coldActionFile, CString(), CString(), FALSE);
  }
  if (m_cmdLine.m_stopAction) {
    const CString action = m_cmdLine.GetShutdownAction();
    if (action == u"closeskylet") {
      SetCrashDumpEnabled(FALSE);
    } else if (action == u"closetssession") {
      // CleanExitValues copies this flag into the exit notice, so it has to be set before the
      // crash values are refreshed on the next line.
      m_logoffTsSessionAtExit = 1;
      RefreshCrashCleanExitValues();
      SetCrashDumpEnabled(FALSE);
    }
    // Sent and not posted: the frame has handled the exit message by the time this returns, and
    // the return below keeps the ordinary logout event from following it.
    if (main != nullptr) ::SendMessage(main, kMsgLogoutEventExit, 0, static_cast<LPARAM>(reason));
    return;
  }
  if (main != nullptr) ::PostMessage(main, kMsgLogoutEvent, 0, static_cast<LPARAM>(reason));
}

// ---------------------------------------------------------------------------------------------------------
// The list communication object's call-backs

HRESULT CCorvaneApp::CreateReceiver() {
  DeleteReceiver();
  if (m_listComm == nullptr) return E_POINTER;
  m_receiver = CReceiver::Create(this);
  const HRESULT hr = m_receiver->Hook(m_listComm);
  if (FAILED(hr)) DeleteReceiver();
  return hr;
}

void CCorvaneApp::DeleteReceiver() {
  if (m_receiver == nullptr) return;
  CReceiver* receiver = m_receiver;
  // The member is cleared before the outside calls, so a call that comes back in here during
  // Unhook finds null and does not release the receiver twice.
  m_receiver = nullptr;
  receiver->Unhook();
  receiver->Release();
}

// Opens the display named by the activate argument and brings the window to the front. It does
// nothing during a login or relogin. The login handler is used without a null test of its own,
// relying on IsUserLoggedIn having been true.
void CCorvaneApp::OnUpdateUI() {
  TRACE(u"CCorvaneApp::OnUpdateUI()\n");
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return;
  if (!IsUserLoggedIn() || !m_cmdLine.m_activateGiven) return;
  if (m_loginHandler->m_loginInProgress || m_loginHandler->m_reloginMode) return;
  if (CFrameServices* services = GetFrameServices()) services->HandleListAndPicLLURArgs(m_cmdLine.m_activate, 1);
  ::SendMessage(m_pMainWnd->GetSafeHwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  m_pMainWnd->SetForegroundWindow();
}

// Sorts the notifications by purpose; an unknown purpose has no effect except that the skip flag
// is cleared at the end. The services pointer stays null without a main window, so the branches
// that use it must test it.
void CCorvaneApp::NotificationSkyl(const CString& eventPurpose, const CString& eventTarget,
                                   const COleVariant& value) {
  TRACE(u"CCorvaneApp::NotificationSkyl(...), eventPurpose=%s, eventTarget=%s\n", eventPurpose, eventTarget);
  TraceNotificationValue(value);
  const HWND main = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
  CFrameServices* services = main != nullptr ? GetFrameServices() : nullptr;
  if (eventPurpose.IsEmpty() && eventTarget.IsEmpty() && value.vt == VT_EMPTY) {
    // The colour setting tool asks to be opened; the skip flag is left as it is.
    if (main != nullptr) ::PostMessage(main, WM_COMMAND, cmd::kOpenColorSettingTool, 0);
    return;
  }
  int number = 0;
  if (eventPurpose == u"BackGroundShowOptions" || eventPurpose == u"GridLineShowOptions" ||
      eventPurpose == u"TextShowOptions" || eventPurpose == u"DayBreakShowOptions") {
    OpenColorSettingToolForTab(eventTarget);
  } else if (eventPurpose == u"ColorSchemeLoaded") {
    HandleColorSchemeLoaded();
  } else if (eventPurpose == u"TrendsMouseModeChanged" || eventPurpose == u"MeasReportsMouseModeChanged") {
    if (services != nullptr && AsUnsignedShort(value, number)) {
      const bool trends = eventPurpose == u"TrendsMouseModeChanged";
      // The numbers 1 to 4 stand for pan, zoom, select and none, the same for trends and reports;
      // other numbers change nothing.
      switch (number) {
        case 1: trends ? services->TrendsToPanMode(FALSE) : services->MeasReportsToPanMode(FALSE); break;
        case 2: trends ? services->TrendsToZoomMode(FALSE) : services->MeasReportsToZoomMode(FALSE); break;
        case 3: trends ? services->TrendsToSelectMode(FALSE) : services->MeasReportsToSelectMode(FALSE); break;
        case 4: trends ? services->TrendsToNoneMode(FALSE) : services->MeasReportsToNoneMode(FALSE); break;
        default: break;
      }
    }
  } else if (eventPurpose == u"TrendDataFrozenMode" || eventPurpose == u"ReportDataFrozenMode") {
    HandleFrozenMode(eventPurpose == u"ReportDataFrozenMode", value);
  } else if (eventPurpose == u"OpenDisplay") {
    HandleOpenDisplay(eventTarget, value);
  } else if (eventPurpose == u"ShowLegend") {
    HandleShowLegend(eventTarget, value);
  } else if (eventPurpose == u"FlickNavigateBack" || eventPurpose == u"FlickNavigateForward") {
    const UINT command = eventPurpose == u"FlickNavigateBack" ? cmd::kBackMenuItem : cmd::kForwardMenuItem;
    // A flick acts only while the matching menu item is enabled, so it cannot navigate where the
    // menu would not. It is posted as the menu's own command and so takes the same path.
    if (services != nullptr && m_touchFlicksEnabled && services->IsActbarItemEnabled(command)) {
      ::PostMessage(main, WM_COMMAND, command, 0);
    }
  }
  // The flag covers just one notification: whatever came in, the next colour scheme event counts
  // as the user's again.
  m_bSetSkipCSToolColorsChangedMsg = 0;
}

void CCorvaneApp::HandleColorSchemeLoaded() {
  TRACE(u"CCorvaneApp::NotificationSkyl(...), m_bSetSkipCSToolColorsChangedMsg=%d\n",
        m_bSetSkipCSToolColorsChangedMsg);
  // The program itself made the tool send its colours: nobody else needs to hear of it.
  if (m_bSetSkipCSToolColorsChangedMsg) {
    m_bSetSkipCSToolColorsChangedMsg = 0;
    return;
  }
  // This instance takes over the colours first, even with nobody logged in; the tests below only
  // hold back the broadcast to the others.
  ColorSchemeChanged(CString());
  if (!IsUserLoggedIn() || m_loginHandler->m_loginInProgress) return;
  if (m_uCSToolColorsChangedMsg == kUnregisteredMessage) return;
  ::PostMessage(HWND_BROADCAST, m_uCSToolColorsChangedMsg,
                platform::HandleValue(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr),
                static_cast<LPARAM>(m_loginHandler->m_appNumber));
}

// Value 0 switches to updating and reports state 1, value 1 freezes and reports state 0, so the
// state is the reverse of the incoming number. Any other number calls neither helper and passes
// the state on as -1.
void CCorvaneApp::HandleFrozenMode(BOOL reports, const COleVariant& value) {
  CFrameServices* services = GetFrameServices();
  int number = 0;
  if (services == nullptr || !AsUnsignedShort(value, number)) return;
  int state = -1;
  if (number == 0) {
    reports ? services->MeasReportsEnableUpdatingModeHelper(TRUE) : services->TrendsEnableUpdatingModeHelper(TRUE);
    state = 1;
  } else if (number == 1) {
    reports ? services->MeasReportsEnableFrozenModeHelper(TRUE) : services->TrendsEnableFrozenModeHelper(TRUE);
    state = 0;
  }
  services->UpdateViewInfoFields(2, state, -1, -1, -1);
}

// Builds a display name in the form used for command-line arguments and lets the frame open it.
// TRENDS and REPORTS have their own frame commands and leave before the name is built.
void CCorvaneApp::HandleOpenDisplay(const CString& target, const COleVariant& value) {
  CFrameServices* services = GetFrameServices();
  if (services == nullptr) return;
  if (target == u"TRENDS") {
    services->OnReportsTrends();
    return;
  }
  if (target == u"REPORTS") {
    services->OnReportsMeasurementReports();
    return;
  }
  struct Macro {
    const char16_t* target;
    const char16_t* view;
  };
  static constexpr Macro kMacros[] = {
      {u"AL1", u"ALARMLIST_TEMP1"},     {u"AL2", u"ALARMLIST_TEMP2"},  {u"EL", u"EVENTLIST"},
      {u"BL", u"BLOCKINGLIST"},         {u"UAL", u"UALLIST"},          {u"TGM", u"TRENDS_GRAPHICAL"},
      {u"TTM", u"TRENDS_TABULAR"},      {u"MRGM", u"REPORTS_GRAPHICAL"}, {u"MRTM", u"REPORTS_TABULAR"},
  };
  CString name;
  for (const Macro& macro : kMacros) {
    if (target == macro.target) name = macro.view;
  }
  if (value.vt == VT_BSTR) {
    // The view name and its argument are parted by a space: AL1 with the text "X" gives
    // "ALARMLIST_TEMP1 X". PD has no view name, so its text stands alone, without a leading space.
    if (target != u"PD") name += u" ";
    name += CString(value.bstrVal);
  }
  services->HandleListAndPicLLURArgs(name, 1);
}

// Keeps the legend's menu item and its two settings items in step: 1 checks the first and enables
// the others, any other number does the reverse. Only TGM and MRGM have such items here.
void CCorvaneApp::HandleShowLegend(const CString& target, const COleVariant& value) {
  CFrameServices* services = GetFrameServices();
  int number = 0;
  if (services == nullptr || !AsUnsignedShort(value, number)) return;
  const BOOL on = number == 1;
  LONG legend = 0;
  LONG firstSettings = 0;
  LONG secondSettings = 0;
  if (target == u"TGM") {
    legend = 62306;
    firstSettings = 64000;
    secondSettings = 64006;
  } else if (target == u"MRGM") {
    legend = 62309;
    firstSettings = 64012;
    secondSettings = 64018;
  } else {
    return;
  }
  services->CheckActbarItem(legend, on);
  services->EnableActbarItem(firstSettings, on, TRUE);
  services->EnableActbarItem(secondSettings, on, TRUE);
}

// Display codes are matched exactly, and an unknown code opens nothing. TGM and TTM share one tab
// and differ only in the variant, 0 or 1; MRGM and MRTM do the same.
void CCorvaneApp::OpenColorSettingToolForTab(const CString& displayCode) {
  struct Tab {
    const char16_t* code;
    const char16_t* tab;
    short variant;
  };
  static constexpr Tab kTabs[] = {
      {u"PD", u"StatusTab", 0},          {u"AL1", u"AlarmDisplayTab", 0},    {u"AL2", u"AlarmDisplayTab", 0},
      {u"EL", u"EventDisplayTab", 0},    {u"UAL", u"EventDisplayTab", 0},    {u"BL", u"BlockingDisplayTab", 0},
      {u"TGM", u"TrendsDisplayTab", 0},  {u"TTM", u"TrendsDisplayTab", 1},   {u"MRGM", u"ReportsDisplayTab", 0},
      {u"MRTM", u"ReportsDisplayTab", 1},
  };
  for (const Tab& tab : kTabs) {
    if (displayCode == tab.code) {
      OpenColorSettingTool(tab.tab, tab.variant);
      return;
    }
  }
}
