#include "substitutes/lists/ListControl.h"

#include <algorithm>

#include "platform/com/EventSink.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/ListIds.h"
#include "substitutes/lists/ListNotices.h"

#include <algorithm>
#include <cstring>

namespace {

// The colour (0x00BBGGRR) a frozen alarm or event list reports for its mode: a light amber.
constexpr LONG kFrozenColour = 0x0080D0FF;

IUnknown* UnknownArgument(const VARIANT& raw) {
  const VARIANT* v = raw.vt == (VT_BYREF | VT_VARIANT) ? raw.pvarVal : &raw;
  switch (v->vt) {
    case VT_UNKNOWN:
    case VT_DISPATCH: return v->punkVal;
    case VT_UNKNOWN | VT_BYREF:
    case VT_DISPATCH | VT_BYREF: return v->ppunkVal != nullptr ? *v->ppunkVal : nullptr;
    case VT_EMPTY:
    case VT_NULL: return nullptr;
    default: throw COleException(DISP_E_TYPEMISMATCH);
  }
}

COleVariant TextArray(const std::vector<QString>& texts) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    const COleVariant text{CString(texts[static_cast<size_t>(i)])};
    SafeArrayPutElement(array, &i, text.bstrVal);
  }
  return COleVariant::FromArray(array);
}

// The trend preconfigurations as the control lists them: two columns (dimension 1: the user's name, the
// application's name) and one row per place (dimension 2); a scope with fewer names leaves its cells empty.
COleVariant TrendPreconfigurationTable() {
  const auto source = GetListDataSource();
  const std::vector<QString> app = source->ScopedPreconfigurations(ListKind::Trends, "APPLICATION");
  const std::vector<QString> user = source->ScopedPreconfigurations(ListKind::Trends, "USER");
  const size_t rows = std::max(app.size(), user.size());
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {static_cast<ULONG>(rows), 0}};
  SAFEARRAY* table = SafeArrayCreate(VT_VARIANT, 2, bounds);
  for (size_t row = 0; row < rows; ++row) {
    for (LONG column : {0L, 1L}) {
      const std::vector<QString>& names = column == 0 ? user : app;
      if (row >= names.size()) continue;
      const LONG index[2] = {column, static_cast<LONG>(row)};
      const COleVariant name{CString(names[row])};
      SafeArrayPutElement(table, index, &name);
    }
  }
  return COleVariant::FromArray(table);
}

}  // namespace

CListControl::CListControl(ListKind kind) : m_kind(kind) {
  switch (kind) {
    case ListKind::Alarms: AddAlarmMembers(); break;
    case ListKind::Events: AddEventMembers(); break;
    case ListKind::Blockings: AddBlockingMembers(); break;
    case ListKind::UserActivity: AddUserActivityMembers(); break;
    case ListKind::Trends: AddTrendMembers(); break;
    case ListKind::Reports: AddReportMembers(); break;
  }
}

CListControl::~CListControl() {
  StopListening();
  if (m_parent != nullptr) m_parent->Release();
}

CListControl* CListControl::Create(ListKind kind) { return new CListControl(kind); }

int CListControl::CallCount(DISPID id) const {
  int n = 0;
  for (const RecordedCall& c : m_calls) n += c.id == id ? 1 : 0;
  return n;
}

void CListControl::FailMember(DISPID id, bool fail, const CString& description) {
  if (fail) {
    m_failing[id] = description;
  } else {
    m_failing.erase(id);
  }
}

HRESULT CListControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) {
  if (const auto failing = m_failing.find(member); failing != m_failing.end()) {
    if (excepInfo == nullptr) return E_FAIL;
    std::memset(excepInfo, 0, sizeof *excepInfo);
    excepInfo->scode = E_FAIL;
    const COleVariant description(failing->second);
    excepInfo->bstrDescription = SysAllocStringLen(description.bstrVal, SysStringLen(description.bstrVal));
    return DISP_E_EXCEPTION;
  }
  RecordedCall call{member, flags, {}};
  if (params != nullptr && params->rgvarg != nullptr) {
    for (UINT i = params->cArgs; i > 0; --i) {
      COleVariant copy;
      VariantCopyInd(&copy, &params->rgvarg[i - 1]);
      // The log keeps no objects alive: an interface argument is recorded as an empty value.
      if (copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) copy.Clear();
      call.args.push_back(copy);
    }
  }
  const HRESULT hr = CDispatchObject::Invoke(member, flags, params, result, excepInfo);
  if (SUCCEEDED(hr)) {
    m_calls.push_back(std::move(call));
    if (m_changed) m_changed();
  }
  return hr;
}

void CListControl::Plain(std::initializer_list<DISPID> ids) {
  for (const DISPID id : ids) AddMethod(id, u"", [](CDispArgs&, COleVariant&) {});
}

void CListControl::SetParentMember(DISPID id) {
  AddMethod(id, u"SetListControlParent", [this](CDispArgs& a, COleVariant&) {
    IUnknown* parent = a.Count() > 0 ? UnknownArgument(a.Raw(0)) : nullptr;
    if (parent != nullptr) parent->AddRef();
    if (m_parent != nullptr) m_parent->Release();
    m_parent = parent;
    TakeColoursFromParent();
    ListenForNewData();
  });
}

namespace {

// The column of an alarm's state, -1 when the list has none.
int StateColumn(ListKind kind) {
  const auto columns = GetListDataSource()->Columns(kind);
  const auto state = std::find(columns.begin(), columns.end(), QString("State"));
  return state == columns.end() ? -1 : static_cast<int>(state - columns.begin());
}

// A row whose alarm waits for its acknowledgement.
bool Blinks(const std::vector<QString>& row, int column) {
  return column >= 0 && column < static_cast<int>(row.size()) && row[static_cast<size_t>(column)] == "BLINKING";
}

// What tells a row's entry from the others: its texts, an alarm's without its state (`stateColumn`, -1: none).
std::vector<QString> EntryOf(std::vector<QString> row, int stateColumn) {
  if (stateColumn >= 0 && stateColumn < static_cast<int>(row.size())) row.erase(row.begin() + stateColumn);
  return row;
}

// The view slot of a list kind as the parent counts them.
int ViewSlot(ListKind kind) {
  switch (kind) {
    case ListKind::Alarms: return 1;
    case ListKind::Events: return 2;
    case ListKind::Blockings: return 3;
    case ListKind::Trends: return 4;
    case ListKind::Reports: return 5;
    case ListKind::UserActivity: return 6;
  }
  return -1;
}

}  // namespace

IDispatch* CListControl::ParentDispatch() const {
  if (m_parent == nullptr) return nullptr;
  IDispatch* dispatch = nullptr;
  if (FAILED(m_parent->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return nullptr;
  return dispatch;
}

void CListControl::ListenForNewData() {
  StopListening();
  if (m_kind == ListKind::Trends || m_kind == ListKind::Reports) return;
  IDispatch* parent = ParentDispatch();
  if (parent == nullptr) return;
  IDispatch* listComm = nullptr;
  try {
    COleDispatchDriver(parent, FALSE)
        .InvokeHelper(listctl::parent::kGetEABListComm, DISPATCH_METHOD, VT_DISPATCH, &listComm, VTS_NONE);
  } catch (const COleException&) {
    // A parent that names none: the list takes new data only when it is shown again.
  }
  parent->Release();
  if (listComm == nullptr) return;
  m_dataSink = CEventSink::Create();
  m_dataSink->On(basesys::listcomm::kEventListData, [this](CDispArgs&) { OnNewData(); });
  if (!m_dataSink->Advise(listComm, basesys::ListCommListDataCallBackIid())) StopListening();
  listComm->Release();
}

void CListControl::StopListening() {
  if (m_dataSink == nullptr) return;
  m_dataSink->Unadvise();
  m_dataSink->Release();
  m_dataSink = nullptr;
}

void CListControl::LogoutCleanupMember(DISPID id) {
  // The session's list communication object goes with the session.
  AddMethod(id, u"LogoutCleanup", [this](CDispArgs&, COleVariant&) { StopListening(); });
}

void CListControl::OnNewData() {
  // A frozen list, or one behind another view, keeps what it shows; it takes the new rows when it updates
  // again.
  if (!m_state.active || m_state.presentationMode) return;
  FollowSelectedEntry();
  if (m_kind == ListKind::Alarms) ReportAlarmStatus();
  if (m_changed) m_changed();
}

void CListControl::FollowSelectedEntry() {
  if (m_selectedRow < 0) return;
  const auto rows = GetListDataSource()->Rows(m_kind, m_state.preconfiguration.qstr());
  const int count = static_cast<int>(rows.size());
  const int state = StateColumn(m_kind);
  const auto holds = [&](int row) { return EntryOf(rows[static_cast<size_t>(row)], state) == m_selectedEntry; };
  int found = m_selectedRow < count && holds(m_selectedRow) ? m_selectedRow : -1;
  for (int row = 0; found < 0 && row < count; ++row) {
    if (holds(row)) found = row;
  }
  m_selectedRow = found;
  if (found < 0) m_selectedEntry.clear();
  // Told again in every case: the alarm may have been acknowledged meanwhile.
  ReportSelection();
}

template <typename... Args>
void CListControl::CallParent(DISPID id, platform::com::ParamInfo params, const Args&... args) {
  IDispatch* dispatch = ParentDispatch();
  if (dispatch == nullptr) return;
  try {
    COleDispatchDriver(dispatch, FALSE).InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, params, args...);
  } catch (const COleException&) {
    // A parent that refuses a notice changes nothing of the list.
  }
  dispatch->Release();
}

void CListControl::TakeColoursFromParent() {
  m_state.colourNames.clear();
  m_state.colourValues.clear();
  VARIANT names;
  VARIANT values;
  names.vt = VT_EMPTY;
  values.vt = VT_EMPTY;
  CallParent(listctl::parent::kGetColorNamesAndValues, VTS_PVARIANT VTS_PVARIANT, &names, &values);
  if (names.vt == (VT_ARRAY | VT_BSTR) && values.vt == (VT_ARRAY | VT_I4)) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(values.parray, 1, &lower);
    SafeArrayGetUBound(values.parray, 1, &upper);
    m_state.colourLowerBound = lower;
    for (LONG i = lower; i <= upper; ++i) {
      LONG value = 0;
      BSTR name = nullptr;
      SafeArrayGetElement(values.parray, &i, &value);
      SafeArrayGetElement(names.parray, &i, &name);
      m_state.colourValues.push_back(value);
      m_state.colourNames.emplace_back(name);
      SysFreeString(name);
    }
  }
  VariantClear(&names);
  VariantClear(&values);
}

LONG CListControl::RowCount() const {
  return static_cast<LONG>(GetListDataSource()->Rows(m_kind, m_state.preconfiguration.qstr()).size());
}

void CListControl::UserSelectsRow(int row) {
  m_selectedRow = row;
  m_selectedEntry.clear();
  if (row >= 0) {
    const auto rows = GetListDataSource()->Rows(m_kind, m_state.preconfiguration.qstr());
    if (row < static_cast<int>(rows.size()))
      m_selectedEntry = EntryOf(rows[static_cast<size_t>(row)], StateColumn(m_kind));
  }
  ReportSelection();
}

void CListControl::ReportSelection() {
  namespace p = listctl::parent;
  const int row = m_selectedRow;
  const LONG selected = row >= 0 ? 1 : 0;
  switch (m_kind) {
    case ListKind::Alarms: {
      const LONG acknowledged = row >= 0 && IsAcknowledgedRow(row) ? 1 : 0;
      CallParent(p::kAlarmSelected, VTS_I4 VTS_I4, selected, acknowledged);
      break;
    }
    case ListKind::Events: CallParent(p::kEventSelected, VTS_I4, selected); break;
    case ListKind::Blockings: CallParent(p::kBlockingSelected, VTS_I4, static_cast<LONG>(row)); break;
    default: break;
  }
}

bool CListControl::IsAcknowledgedRow(int row) const {
  const int column = StateColumn(m_kind);
  const auto rows = GetListDataSource()->Rows(m_kind, m_state.preconfiguration.qstr());
  if (column < 0 || row < 0 || row >= static_cast<int>(rows.size())) return false;
  return !Blinks(rows[static_cast<size_t>(row)], column);
}

void CListControl::FailMember(DISPID id, const CString& description) {
  AddMethod(id, u"Failing", [description](CDispArgs&, COleVariant&) {
    throw COleDispatchException(E_FAIL, description);
  });
}

void CListControl::UserLocatesRow(int row) {
  const auto rows = GetListDataSource()->Rows(m_kind, m_state.preconfiguration.qstr());
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  // The rows name their object in the second column.
  const CString object(rows[static_cast<size_t>(row)].size() > 1 ? rows[static_cast<size_t>(row)][1] : QString());
  CallParent(listctl::parent::kLocateObjectInSkylet, VTS_BSTR VTS_BSTR VTS_BSTR, CString(), object, CString());
}

void CListControl::PresentationModeMember(DISPID id) {
  // TRUE resumes updating, FALSE freezes the list.
  AddMethod(id, u"PresentationMode", [this](CDispArgs& a, COleVariant&) {
    SetFrozen(!a.Bool(0));
    if (!m_state.presentationMode) FollowSelectedEntry();
  });
}

void CListControl::SetFrozen(bool frozen) {
  // Only a change is told to the parent.
  if (frozen == m_state.presentationMode) return;
  m_state.presentationMode = frozen;
  // The parent keeps the frozen and updating tools in step: mode 0 frozen, 1 updating; a frozen list
  // tells the colour its mode is shown in.
  const LONG mode = m_state.presentationMode ? 0 : 1;
  const DISPID notice = m_kind == ListKind::Alarms ? listctl::parent::kAlarmListModeChanged
                                                    : listctl::parent::kEventListModeChanged;
  CallParent(notice, VTS_I4 VTS_I4, mode, m_state.presentationMode ? kFrozenColour : -1L);
}

void CListControl::ResetFilterMember(DISPID id) {
  AddMethod(id, u"ResetFilter", [this](CDispArgs& a, COleVariant&) {
    a.Bool(0);
    // A reset list holds no preconfiguration; no filter in force: the filter pane takes its default colour (0).
    m_state.preconfiguration.Empty();
    m_state.preconfigurationKind.Empty();
    CallParent(listctl::parent::kFilterSelected, VTS_I4 VTS_I4 VTS_I4, static_cast<LONG>(ViewSlot(m_kind)), 0L, 0L);
  });
}

void CListControl::ActiveMember(DISPID id) {
  AddMethod(id, u"SetActive", [this](CDispArgs& a, COleVariant&) {
    m_state.active = a.Bool(0);
    if (m_state.active) ++m_state.refreshCount;
    // A list that is shown again updates again, and says so (a frozen view is not kept across views).
    if (m_state.active && (m_kind == ListKind::Alarms || m_kind == ListKind::Events)) SetFrozen(false);
    // The rows may have changed behind another view.
    if (m_state.active) FollowSelectedEntry();
    if (m_state.active && m_kind == ListKind::Alarms) ReportAlarmStatus();
  });
}

void CListControl::AcknowledgeMember(DISPID id, bool selectedOnly) {
  AddMethod(id, u"Acknowledge", [this, selectedOnly](CDispArgs&, COleVariant&) {
    if (selectedOnly && m_selectedRow < 0) return;
    // An acknowledgement the base system did not store fails the call and changes nothing.
    if (!GetListDataSource()->Acknowledge(m_kind, m_state.preconfiguration.qstr(), selectedOnly ? m_selectedRow : -1))
      throw COleDispatchException(E_FAIL, u"The base system did not store the acknowledgement.");
    ReportAlarmStatus();
    if (m_selectedRow >= 0) ReportSelection();
  });
}

// The active and unacknowledged alarms (rows whose "State" reads BLINKING) and whether anything is left to
// acknowledge.
void CListControl::ReportAlarmStatus() {
  const int column = StateColumn(m_kind);
  const auto rows = GetListDataSource()->Rows(m_kind, m_state.preconfiguration.qstr());
  LONG unacknowledged = 0;
  for (const auto& row : rows) {
    if (Blinks(row, column)) ++unacknowledged;
  }
  namespace p = listctl::parent;
  CallParent(p::kAlarmStatusTextsNotification, VTS_I4 VTS_I4, static_cast<LONG>(rows.size()), unacknowledged);
  const LONG waiting = unacknowledged > 0 ? 1 : 0;
  CallParent(p::kAlarmAckStatusChanged, VTS_I4 VTS_I4, waiting, waiting);
}

void CListControl::ArgumentsMember(DISPID id) {
  AddMethod(id, u"GetDisplayArguments", [this](CDispArgs& a, COleVariant&) {
    a.SetString(0, m_state.preconfigurationKind);
    a.SetString(1, m_state.preconfiguration);
  });
}

void CListControl::OpenPreconfigurationMember(DISPID id) {
  AddMethod(id, u"OpenPreconfiguration", [this](CDispArgs& a, COleVariant&) {
    m_state.preconfigurationKind = a.String(0);
    m_state.preconfiguration = a.String(1);
    // A name that the scope does not hold is not found: the list holds no preconfiguration then.
    const QString scope = a.String(0).qstr();
    if (scope == "APPLICATION" || scope == "USER") {
      const auto names = GetListDataSource()->ScopedPreconfigurations(m_kind, scope);
      if (std::find(names.begin(), names.end(), a.String(1).qstr()) == names.end()) m_state.preconfiguration.Empty();
    }
    ++m_state.refreshCount;
    CallParent(listctl::parent::kPreconfigurationChanged, VTS_NONE);
  });
}

void CListControl::NamedPreconfigurationMember(DISPID id) {
  AddMethod(id, u"OpenNamedPreconfiguration", [this](CDispArgs& a, COleVariant&) {
    m_state.preconfiguration = a.String(0);
    ++m_state.refreshCount;
    CallParent(listctl::parent::kPreconfigurationChanged, VTS_NONE);
  });
}

void CListControl::LongFlagMember(DISPID id, LONG State::*field) {
  AddMethod(id, u"", [this, field](CDispArgs& a, COleVariant&) { m_state.*field = a.Long(0); });
}

void CListControl::StoredLong(DISPID id, const char16_t* name, LONG State::*field) {
  AddProperty(
      id, name, [this, field](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<long>(m_state.*field)); },
      [this, field](CDispArgs&, const COleVariant& v) { m_state.*field = v.ToLong(); });
}

COleVariant CListControl::PreconfigurationList() const {
  return TextArray(GetListDataSource()->Preconfigurations(m_kind));
}

void CListControl::AddAlarmMembers() {
  Plain({1, 2, 3, 8, 9, 18, 19, 21, 22, 25, 31, 32, 33, 34, 35, 39});
  LogoutCleanupMember(24);
  // The current page is every row here: the window shows them all.
  AcknowledgeMember(6, false);
  AcknowledgeMember(7, false);
  AcknowledgeMember(28, true);
  AddMethod(10, u"SelectTemplate", [this](CDispArgs& a, COleVariant&) { m_state.alarmTemplate = a.Short(0); });
  AddMethod(11, u"ShowHeaders", [this](CDispArgs& a, COleVariant&) { m_state.headersShown = a.Bool(0); });
  AddMethod(12, u"ShowInfoFields", [this](CDispArgs& a, COleVariant&) { m_state.infoFieldsShown = a.Bool(0); });
  PresentationModeMember(16);
  SetParentMember(17);
  NamedPreconfigurationMember(20);
  ArgumentsMember(26);
  OpenPreconfigurationMember(27);
  ResetFilterMember(36);
  ActiveMember(38);
}

void CListControl::AddEventMembers() {
  Plain({1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 20, 21, 26, 29, 30, 31, 32, 33, 37});
  LogoutCleanupMember(25);
  AddMethod(9, u"ShowHeaders", [this](CDispArgs& a, COleVariant&) { m_state.headersShown = a.Long(0) != 0; });
  SetParentMember(13);
  PresentationModeMember(15);
  AddProperty(18, u"InfoFields", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_state.infoFieldsShown); },
              [this](CDispArgs&, const COleVariant& v) { m_state.infoFieldsShown = v.ToBool(); });
  NamedPreconfigurationMember(19);
  ArgumentsMember(27);
  OpenPreconfigurationMember(28);
  ResetFilterMember(34);
  ActiveMember(36);
}

void CListControl::AddBlockingMembers() {
  Plain({1, 3, 4, 7, 8, 9, 14, 15, 17, 18, 19, 20, 21, 22, 24, 25, 30});
  LogoutCleanupMember(16);
  AddMethod(10, u"ShowHeaders", [this](CDispArgs& a, COleVariant&) { m_state.headersShown = a.Long(0) != 0; });
  AddMethod(11, u"ShowInfoFields", [this](CDispArgs& a, COleVariant&) { m_state.infoFieldsShown = a.Long(0) != 0; });
  SetParentMember(13);
  LongFlagMember(23, &State::selectiveBlocking);
  ArgumentsMember(26);
  OpenPreconfigurationMember(27);
  ActiveMember(31);
}

void CListControl::AddUserActivityMembers() {
  Plain({1, 2, 3, 4, 5, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 24, 26});
  LogoutCleanupMember(11);
  AddMethod(6, u"ShowHeaders", [this](CDispArgs& a, COleVariant&) { m_state.headersShown = a.Long(0) != 0; });
  AddMethod(7, u"ShowInfoFields", [this](CDispArgs& a, COleVariant&) { m_state.infoFieldsShown = a.Long(0) != 0; });
  SetParentMember(8);
  ArgumentsMember(20);
  OpenPreconfigurationMember(21);
  ActiveMember(25);
}

void CListControl::AddTrendMembers() {
  Plain({7, 8, 12, 13, 22, 23, 26, 31, 40, 42, 44});
  SetParentMember(1);
  NamedPreconfigurationMember(2);
  AddMethod(3, u"SavePreconfiguration", [this](CDispArgs& a, COleVariant&) { m_state.preconfiguration = a.String(0); });
  AddMethod(11, u"PeriodCommand", [this](CDispArgs& a, COleVariant&) { m_state.lastPeriodCommand = a.String(0); });
  AddProperty(14, u"ViewMode", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_state.viewMode); },
              [this](CDispArgs&, const COleVariant& v) { m_state.viewMode = static_cast<short>(v.ToLong()); });
  StoredLong(15, u"Property15", &State::property15);
  StoredLong(16, u"Hairline", &State::hairline);
  StoredLong(18, u"Frozen", &State::frozen);
  AddProperty(19, u"ResetZoom", nullptr, [](CDispArgs&, const COleVariant&) {});
  AddMethod(20, u"Refresh", [this](CDispArgs&, COleVariant&) { ++m_state.refreshCount; });
  // Moving the graph back in time freezes the curves, moving to the last period lets them update again;
  // a change of the frozen state is told through the display call-back, as the user's own change would be.
  AddMethod(21, u"GraphPeriodCommand", [this](CDispArgs& a, COleVariant&) {
    m_state.lastGraphPeriodCommand = a.Long(0);
    const LONG frozen = a.Long(0) < 0 ? 1 : (a.Long(0) == 10000 ? 0 : m_state.frozen);
    if (frozen == m_state.frozen) return;
    m_state.frozen = frozen;
    COleVariant value;
    value.vt = VT_UI2;
    value.iVal = static_cast<std::int16_t>(frozen);
    RaiseListNotice(u"TrendDataFrozenMode", m_state.viewMode == 0 ? u"TGM" : u"TTM", value);
  });
  // The trend log starts at its newest (last) position; FIRST and LAST move to the ends, PREV and NEXT between.
  AddMethod(24, u"FirstPeriodState",
            [this](CDispArgs& a, COleVariant&) { a.SetLong(0, m_state.lastPeriodCommand == u"FIRST" ? 1 : 0); });
  AddMethod(25, u"LastPeriodState", [this](CDispArgs& a, COleVariant&) {
    a.SetLong(0, m_state.lastPeriodCommand.IsEmpty() || m_state.lastPeriodCommand == u"LAST" ? 1 : 0);
  });
  AddMethod(27, u"Export", [](CDispArgs& a, COleVariant&) { a.String(0); });
  ArgumentsMember(30);
  AddMethod(32, u"Preconfigurations", [](CDispArgs& a, COleVariant&) { a.SetVariant(0, TrendPreconfigurationTable()); });
  AddMethod(37, u"SubscribeColourEvents", [this](CDispArgs&, COleVariant&) { m_state.colourEventsSubscribed = true; });
  AddMethod(38, u"ColourEventRequest", [this](CDispArgs&, COleVariant&) { m_state.colourEventsSubscribed = false; });
  AddMethod(39, u"ZoomPanSelectState", [this](CDispArgs& a, COleVariant&) {
    a.SetShort(0, m_state.viewMode);
    a.SetLong(1, 0);
  });
  LongFlagMember(41, &State::legend);
}

void CListControl::AddReportMembers() {
  Plain({6, 9, 17, 18, 33, 36, 45, 48, 51});
  SetParentMember(1);
  AddMethod(2, u"OpenPreconfiguration", [this](CDispArgs& a, COleVariant&) {
    m_state.preconfigurationKind = a.String(0);
    // A null name lets the user choose: the first report offered is taken.
    CString name = a.String(1);
    if (name.IsEmpty()) {
      const auto names = GetListDataSource()->Preconfigurations(ListKind::Reports);
      if (!names.empty()) name = CString(names.front());
    }
    m_state.quickReport.Empty();
    ShowReport(name);
    CallParent(listctl::parent::kPreconfigurationChanged, VTS_NONE);
  });
  AddMethod(3, u"SavePreconfiguration", [this](CDispArgs& a, COleVariant&) { m_state.preconfiguration = a.String(0); });
  AddMethod(8, u"PeriodCommand", [this](CDispArgs& a, COleVariant&) {
    m_state.lastPeriodCommand = a.String(0);
    MovePage(m_state.lastPeriodCommand);
  });
  AddProperty(10, u"ViewMode", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_state.viewMode); },
              [this](CDispArgs&, const COleVariant& v) { m_state.viewMode = static_cast<short>(v.ToLong()); });
  StoredLong(11, u"Hairline", &State::hairline);
  StoredLong(13, u"Frozen", &State::frozen);
  AddProperty(14, u"ResetZoom", nullptr, [](CDispArgs&, const COleVariant&) {});
  AddMethod(19, u"Export", [](CDispArgs& a, COleVariant&) { a.String(0); });
  // Setting the period (the program sets it after a change of the report interval) and refreshing: the
  // pages are made again up to now, with the report interval as it is now; the newest page shown before is
  // followed by the newest one now.
  AddMethod(16, u"SetPeriod", [this](CDispArgs&, COleVariant&) { RemakeReportPages(); });
  AddMethod(22, u"Refresh", [this](CDispArgs&, COleVariant&) {
    RemakeReportPages();
    ++m_state.refreshCount;
  });
  AddMethod(24, u"ReportPages", [this](CDispArgs& a, COleVariant&) {
    std::vector<QString> pages;
    for (const ReportPage& page : m_state.reportPages) pages.push_back(page.text);
    a.SetVariant(0, TextArray(pages));
  });
  AddMethod(25, u"SelectPage", [this](CDispArgs& a, COleVariant&) {
    const QString page = a.String(0).qstr();
    for (size_t i = 0; i < m_state.reportPages.size(); ++i) {
      if (m_state.reportPages[i].text == page) return ShowPage(static_cast<int>(i));
    }
  });
  ArgumentsMember(27);
  AddMethod(28, u"Period", [this](CDispArgs& a, COleVariant&) { a.SetString(0, m_state.period); });
  AddMethod(29, u"LastPageShown", [this](CDispArgs&, COleVariant& r) {
    const int index = PageIndex();
    r = COleVariant(index >= 0 && index == static_cast<int>(m_state.reportPages.size()) - 1 ? 1L : 0L);
  });
  AddMethod(30, u"FirstPageShown", [this](CDispArgs&, COleVariant& r) { r = COleVariant(PageIndex() == 0 ? 1L : 0L); });
  AddProperty(31, u"LoadDurationCurves", nullptr,
              [this](CDispArgs&, const COleVariant& v) { m_state.loadDurationCurves = v.ToLong(); });
  AddMethod(32, u"ShownPage", [this](CDispArgs& a, COleVariant&) { a.SetString(0, m_state.reportPage); });
  AddMethod(34, u"QuickReport", [this](CDispArgs& a, COleVariant&) {
    m_state.quickReport = a.String(0);
    ShowReport(m_state.quickReport);
  });
  AddMethod(35, u"StructuredPreconfigurations", [this](CDispArgs& a, COleVariant&) {
    a.SetVariant(0, StructuredReportList());
  });
  AddMethod(42, u"SubscribeColourEvents", [this](CDispArgs&, COleVariant&) { m_state.colourEventsSubscribed = true; });
  AddMethod(43, u"ColourEventRequest", [this](CDispArgs&, COleVariant&) { m_state.colourEventsSubscribed = false; });
  AddMethod(44, u"ZoomPanSelectState", [this](CDispArgs& a, COleVariant&) {
    a.SetShort(0, m_state.viewMode);
    a.SetLong(1, 0);
  });
  LongFlagMember(47, &State::legend);
}

void CListControl::ShowReport(const CString& name) {
  const auto source = GetListDataSource();
  m_state.preconfiguration = name;
  m_state.period = CString(source->ReportPeriod(name.qstr()));
  m_state.reportPages = source->ReportPages(name.qstr(), ListClockNow());
  m_pagesInterval = ReportIntervalSeconds();
  ShowPage(static_cast<int>(m_state.reportPages.size()) - 1);
  ++m_state.refreshCount;
}

void CListControl::RemakeReportPages() {
  if (m_state.reportPages.empty()) return;
  const int count = static_cast<int>(m_state.reportPages.size());
  const int fromNewest = count - 1 - std::max(0, m_shownPage);
  const ReportPage shown = m_state.reportPages[static_cast<size_t>(count - 1 - fromNewest)];
  const bool newInterval = m_pagesInterval != ReportIntervalSeconds();
  m_state.reportPages = GetListDataSource()->ReportPages(m_state.preconfiguration.qstr(), ListClockNow());
  m_pagesInterval = ReportIntervalSeconds();
  // An operator on the newest page watches the present and moves on with it; an older page stays.
  const int newest = static_cast<int>(m_state.reportPages.size()) - 1;
  ShowPage(fromNewest == 0 ? newest : PlaceAfterRemaking(shown, fromNewest, newInterval));
}

int CListControl::PlaceAfterRemaking(const ReportPage& shown, int fromNewest, bool newInterval) const {
  const auto& pages = m_state.reportPages;
  const int count = static_cast<int>(pages.size());
  for (int i = 0; i < count; ++i) {
    const ReportPage& page = pages[static_cast<size_t>(i)];
    if (page.text == shown.text && page.from == shown.from && page.to == shown.to) return i;
  }
  // Pages of another length: the newest of them, the one that holds now.
  if (newInterval) return count - 1;
  // Pages without times keep their place counted from the newest.
  if (!shown.from.isValid()) return std::max(0, count - 1 - fromNewest);
  // The page shown is gone (it fell off the oldest end, or the clock went back): the page of its time,
  // else the nearest.
  int place = 0;
  for (int i = 0; i < count; ++i) {
    if (pages[static_cast<size_t>(i)].from.isValid() && pages[static_cast<size_t>(i)].from <= shown.from) place = i;
  }
  return place;
}

void CListControl::ShowPage(int index) {
  const bool shown = index >= 0 && index < static_cast<int>(m_state.reportPages.size());
  m_shownPage = shown ? index : -1;
  m_state.reportPage = shown ? CString(m_state.reportPages[static_cast<size_t>(index)].text) : CString();
}

const ReportPage* CListControl::ShownReportPage() const {
  return m_shownPage >= 0 ? &m_state.reportPages[static_cast<size_t>(m_shownPage)] : nullptr;
}

void CListControl::MovePage(const CString& command) {
  const int count = static_cast<int>(m_state.reportPages.size());
  if (count == 0) return;
  int index = m_shownPage;
  if (command == u"FIRSTPAGE") index = 0;
  if (command == u"LASTPAGE") index = count - 1;
  if (command == u"PREV" && index > 0) --index;
  if (command == u"NEXT" && index < count - 1) ++index;
  if (index >= 0) ShowPage(index);
}

namespace {

COleVariant VariantArray(const std::vector<COleVariant>& elements) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(elements.size()));
  for (LONG i = 0; i < static_cast<LONG>(elements.size()); ++i) {
    SafeArrayPutElement(array, &i, const_cast<COleVariant*>(&elements[static_cast<size_t>(i)]));
  }
  return COleVariant::FromArray(array);
}

COleVariant EntryList(const std::vector<ReportEntry>& entries) {
  std::vector<COleVariant> list;
  for (const ReportEntry& entry : entries) list.push_back(TextArray({entry.name, entry.caption}));
  return VariantArray(list);
}

}  // namespace

// Groups as arrays of three: the name, the application's entries and the user's, each entry two texts.
COleVariant CListControl::StructuredReportList() const {
  std::vector<COleVariant> groups;
  for (const ReportGroup& group : GetListDataSource()->ReportGroups()) {
    groups.push_back(VariantArray({COleVariant(CString(group.name)), EntryList(group.application), EntryList(group.user)}));
  }
  return VariantArray(groups);
}
