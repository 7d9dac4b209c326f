// CMainFrame: the alarm row, the bar's band "tbAlarmRow": the alarms waiting for an acknowledgement in the
// list tool 32905, newest first, and the acknowledge button 32906 for the selected one. The rows come from
// the list communication object as key texts, each followed by its column; a refresh replaces them as a
// whole, and the row being acknowledged is copied first so that a refresh during the question cannot change
// what the answer acknowledges.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/ListCommDriver.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/SafeArray.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "services/LoginHandlerState.h"

#include <cstdlib>

namespace {

constexpr UINT kAlarmText = 326;
constexpr UINT kNotConnectedText = 165;
constexpr UINT kCouldNotAcknowledgeText = 188;
constexpr UINT kAcknowledgeQuestionText = 62401;
constexpr DISPID kRowStyle = 103;
constexpr DISPID kAddItem = 363;
constexpr DISPID kItemCount = 364;
// The position of a key here is also its slot in m_alarmRowColumns, and the Column enumerators
// index that same array, so both lists have to keep the same order and length.
constexpr const char16_t* kColumnKeys[7] = {u"USER_ACK", u"AL", u"LN", u"IX", u"YT", u"OI", u"TX"};
enum Column { kUserAck, kAl, kLn, kIx, kYt, kOi, kTx };

// Gives -1 for anything that is not an array and 0 for an empty one, so callers can tell a missing
// column from one without rows. Bounds 1 to 3 give 3.
LONG ArrayCount(const VARIANT& value) {
  if (!(value.vt & VT_ARRAY) || !value.parray) return -1;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  return upper - lower + 1;
}

// Reads parray without a check of its own: the caller must already know that the variant holds an
// array.
LONG LowerBound(const VARIANT& value) {
  LONG lower = 0;
  SafeArrayGetLBound(value.parray, 1, &lower);
  return lower;
}

// Element i of a one-dimensional array as a variant; FALSE when it cannot be fetched.
BOOL Element(const VARIANT& array, LONG i, COleVariant& out) {
  if (!(array.vt & VT_ARRAY) || !array.parray) return FALSE;
  const VARTYPE type = array.vt & VT_TYPEMASK;
  out.Clear();
  if (type == VT_VARIANT) return SUCCEEDED(SafeArrayGetElement(array.parray, &i, static_cast<VARIANT*>(&out)));
  if (type == VT_BSTR) {
    BSTR text = nullptr;
    // The fetched BSTR is a copy that belongs to this function, so it is freed once the CString
    // has taken its text.
    if (FAILED(SafeArrayGetElement(array.parray, &i, &text))) return FALSE;
    out = COleVariant(CString(text));
    SysFreeString(text);
    return TRUE;
  }
  if (type == VT_I4 || type == VT_I2 || type == VT_R8 || type == VT_DATE || type == VT_BOOL || type == VT_UI4) {
    // The variant's value members share one address, so writing through lVal also serves the
    // 2-byte and 8-byte types; the type is set here because the fetch delivers only the raw value.
    out.vt = type;
    return SUCCEEDED(SafeArrayGetElement(array.parray, &i, &out.lVal));
  }
  return FALSE;
}

// A value that cannot be converted becomes empty text instead of an exception, so one bad field
// does not cost the whole refresh.
CString AsText(const COleVariant& value) {
  try {
    return value.ToString();
  } catch (const COleException&) {
    return CString();
  }
}

// Keeps the bits of a negative number: -1 becomes "4294967295". AlarmRowOkBtnPushed turns the
// index text back into a LONG with strtoul.
CString AsUnsigned(const COleVariant& value) {
  LONG number = 0;
  try {
    number = value.ToLong();
  } catch (const COleException&) {
    number = 0;
  }
  return CString::Formatted(u"%u", static_cast<unsigned>(number));
}

void SetShortIfDiffers(CActBarTool& tool, DISPID id, short wanted) {
  short value = 0;
  tool.GetProperty(id, VT_I2, &value);
  if (value != wanted) tool.SetProperty(id, VT_I2, wanted);
}

void EnableIfDiffers(CActBarTool& tool, BOOL enable) {
  if (tool.IsEmpty()) return;
  // Both sides are reduced to true or false first, because two nonzero BOOL values can differ and
  // still both mean enabled.
  if ((tool.GetEnabled() != FALSE) != (enable != FALSE)) tool.SetEnabled(enable);
}

}  // namespace

void CMainFrame::RefreshAlarmRow(int direction) { SetAlarmRowInfo(direction); }

// Fetches the reply, splits it into columns, builds the records and shows them. Every path that
// ends without a filled row, apart from a held refresh and an exception, falls through to the
// emptying at the end.
void CMainFrame::SetAlarmRowInfo(int direction) {
  CActBarTool& list = m_toolInitializations.m_cbAlarmRow;
  CActBarTool& button = m_toolInitializations.m_tbAck;
  if (list.IsEmpty() || button.IsEmpty()) m_toolInitializations.AlarmRowToolInit();
  try {
    if (!list.IsEmpty()) {
      SetShortIfDiffers(list, kRowStyle, 0);
      if (list.GetLongProperty106() != 1) list.SetLongProperty106(1);
    }
    CCorvaneApp* app = App();
    if (app && app->IsUserLoggedIn()) {
      // Only direction 0 can be held back; another direction is fetched at once. The return comes
      // before the reply is touched, so the row on screen and its records stay as they are.
      if (direction == 0 && m_bAlarmRowHold) {
        // The user works with the list: the refresh waits until the bar's handlers run it.
        m_bAlarmRowPending = TRUE;
        return;
      }
      CListCommDriver listComm(app->m_listComm);
      m_iAlarmRowDirection = direction;
      const HRESULT hr = direction == 0 ? listComm.GetAlarmRow(m_alarmRowReply)
                                       : listComm.GetAlarmRows(m_iAlarmRowAlarmCount, m_alarmRowReply);
      if (SUCCEEDED(hr) && app->m_listComm && (m_alarmRowReply.vt & VT_ARRAY)) {
        int rows = 0;
        BOOL filled = FALSE;
        if (ReadAlarmRowRecords(rows)) {
          filled = FillAlarmRowRecords();
        } else {
          ShowAlarmRowTexts(0);
        }
        // The reply has to live until here, because FillAlarmRowRecords hands it to the time
        // formatting. Afterwards the records hold their own texts and the arrays can go.
        m_alarmRowReply.Clear();
        for (COleVariant& column : m_alarmRowColumns) column.Clear();
        // Also taken when no alarm waits: FillAlarmRowRecords then succeeds with zero rows, and
        // ShowAlarmRowTexts has already emptied the list and disabled the button.
        if (filled) return;
      } else {
        m_alarmRowReply.Clear();
      }
    }
    // Nothing to show: the row empties and nothing can be acknowledged.
    m_alarmRow.Clear();
    if (!list.IsEmpty()) list.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
    EnableIfDiffers(button, FALSE);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SetAlarmRowInfo FAILED\n");
  }
}

// Splits the flat reply into m_alarmRowColumns and succeeds only when the seven columns have the
// same number of rows.
BOOL CMainFrame::ReadAlarmRowRecords(int& rowCount) {
  for (COleVariant& column : m_alarmRowColumns) column.Clear();
  const LONG count = ArrayCount(m_alarmRowReply);
  if (count < 0) return FALSE;
  const LONG lower = LowerBound(m_alarmRowReply);
  for (LONG i = lower; i < lower + count; ++i) {
    COleVariant element;
    if (!Element(m_alarmRowReply, i, element)) return FALSE;
    // An unknown key matches nothing below, and its column, not being text, is passed over here on
    // the next round.
    if (element.vt != VT_BSTR) continue;
    const CString key(element.bstrVal);
    for (int c = 0; c < 7; ++c) {
      // A key in the last position has no column after it and is ignored.
      if (key != kColumnKeys[c] || i + 1 >= lower + count) continue;
      if (!Element(m_alarmRowReply, i + 1, m_alarmRowColumns[c])) return FALSE;
      // Steps onto the column just stored, so that the loop's own increment moves on to the next
      // key.
      ++i;
      break;
    }
  }
  for (int c : {kYt, kOi, kTx}) {
    if (!(m_alarmRowColumns[c].vt & VT_ARRAY)) return FALSE;
  }
  // A missing LN column counts as -1 and fails the comparison below, since YT, OI and TX are known
  // to be arrays by now.
  const LONG rows = ArrayCount(m_alarmRowColumns[kLn]);
  for (const COleVariant& column : m_alarmRowColumns) {
    if (ArrayCount(column) != rows) return FALSE;
  }
  rowCount = static_cast<int>(rows);
  return TRUE;
}

// May return FALSE with some records already added; SetAlarmRowInfo then clears them.
BOOL CMainFrame::FillAlarmRowRecords() {
  m_alarmRow.Clear();
  CCorvaneApp* app = App();
  if (!app) return FALSE;
  COleVariant times;
  if (FAILED(CListCommDriver(app->m_listComm).FormatAlarmRowTimes(m_alarmRowReply, u"YT", times)) ||
      times.vt != (VT_ARRAY | VT_BSTR)) {
    return FALSE;
  }
  const VARIANT& ln = m_alarmRowColumns[kLn];
  const LONG lower = LowerBound(ln);
  const LONG count = ArrayCount(ln);
  const LONG timesLower = LowerBound(times);
  for (LONG i = lower; i < lower + count; ++i) {
    // Arrays may start at different lower bounds, so the row is carried as an offset from zero.
    // With LN running from 1 to 3, i = 2 is row 1, which is element 1 of a times array that starts
    // at 0.
    const LONG row = i - lower;
    COleVariant userAck, al, name, index, oi, tx, time;
    auto at = [&](int column, COleVariant& out) {
      const VARIANT& array = m_alarmRowColumns[column];
      return Element(array, LowerBound(array) + row, out);
    };
    if (!at(kUserAck, userAck)) return FALSE;
    LONG waits = 0;
    try {
      waits = userAck.ToLong();
    } catch (const COleException&) {
      waits = 0;
    }
    // Rows that need no acknowledgement are dropped, as are those whose flag is no number. A
    // record's position can therefore differ from its row in the reply: if only rows 1 and 3 wait,
    // they become records 0 and 1.
    if (waits == 0) continue;
    // Everything is fetched before the first push_back, so the six lists stay the same length and
    // one index addresses one alarm in all of them.
    if (!at(kAl, al) || !at(kLn, name) || !at(kIx, index) || !at(kOi, oi) || !at(kTx, tx) ||
        !Element(times, timesLower + row, time)) {
      return FALSE;
    }
    m_alarmRow.al.push_back(AsUnsigned(al));
    m_alarmRow.ln.push_back(AsText(name));
    m_alarmRow.ix.push_back(AsUnsigned(index));
    m_alarmRow.oi.push_back(AsText(oi));
    m_alarmRow.tx.push_back(AsText(tx));
    m_alarmRow.yt.push_back(AsText(time));
  }
  ShowAlarmRowTexts(static_cast<int>(m_alarmRow.ln.size()));
  return TRUE;
}

void CMainFrame::ShowAlarmRowTexts(int rowCount) {
  CActBarTool& list = m_toolInitializations.m_cbAlarmRow;
  CActBarTool& button = m_toolInitializations.m_tbAck;
  m_alarmRow.rows.clear();
  if (!list.IsEmpty()) list.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  const CString alarm = CNLSResourceLoader::LoadLocalizedString(kAlarmText);
  for (int i = 0; i < rowCount && i < static_cast<int>(m_alarmRow.al.size()); ++i) {
    const size_t r = static_cast<size_t>(i);
    // An alarm that is no longer active shows its state in parentheses.
    const CString state = m_alarmRow.al[r] == u"0" ? u"(" + alarm + u")" : alarm;
    // AlarmRowOkBtnPushed finds the alarm by comparing this text with the one read from the list
    // tool, so the kept row and the added item must be the same string.
    CString text = state + u" " + m_alarmRow.yt[r] + u" " + m_alarmRow.oi[r] + u" " + m_alarmRow.tx[r];
    text.Trim();
    m_alarmRow.rows.push_back(text);
    if (!list.IsEmpty()) {
      list.InvokeHelper(kAddItem, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4, text, static_cast<LONG>(i));
    }
  }
  short items = 0;
  // The control's own count decides, not rowCount; without a list tool it stays 0 and the button
  // is disabled.
  if (!list.IsEmpty()) list.GetProperty(kItemCount, VT_I2, &items);
  if (items > 0) {
    BlinkingAlarmHelper(TRUE, TRUE, FALSE);
    SetShortIfDiffers(list, kRowStyle, 30);
    SetShortIfDiffers(list, barctl::kToolListIndex, 0);
    // -1 means the permission has not been asked for yet; the answer is kept as 1 or 0 and reused
    // by later refreshes.
    if (m_iAlarmAckPermission == -1) {
      m_iAlarmAckPermission = GetAuthGroupHandle().CanEnableAlarmAcking(button) ? 1 : 0;
    }
    EnableIfDiffers(button, m_iAlarmAckPermission == 1);
  } else {
    EnableIfDiffers(button, FALSE);
    BlinkingAlarmHelper(TRUE, FALSE, FALSE);
  }
  m_alarmRow.rows.shrink_to_fit();
}

CString CMainFrame::GetAlarmRowTextFromABTool() {
  CActBarTool& list = m_toolInitializations.m_cbAlarmRow;
  if (list.IsEmpty()) m_toolInitializations.AlarmRowToolInit();
  if (list.IsEmpty()) return CString();
  try {
    return list.GetText();
  } catch (const COleException&) {
    return CString();
  }
}

void CMainFrame::CloneTheAlarmRowStruct() { m_alarmRowClone = m_alarmRow; }

void CMainFrame::EmptyCloneAlarmRowStruct() { m_alarmRowClone.Clear(); }

void CMainFrame::OnAlarmRowBtnAcked() {
  const CString row = GetAlarmRowTextFromABTool();
  if (row.IsEmpty()) return;
  // When the records are incomplete nothing is copied, and a Yes then ends in the error box of
  // AlarmRowOkBtnPushed.
  if (m_alarmRow.AllFilled()) CloneTheAlarmRowStruct();
  const CString question =
      CString::Formatted(u"%s\n\n%s", CNLSResourceLoader::LoadLocalizedString(kAcknowledgeQuestionText), row);
  if (DoMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    CCorvaneApp* app = App();
    // Asked after the answer, because the login may have ended while the question was open.
    if (app && app->IsUserLoggedIn()) {
      AlarmRowOkBtnPushed(row);
    } else {
      DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
    }
  }
  // Runs after Yes and No alike, so the copy does not outlast its question.
  EmptyCloneAlarmRowStruct();
}

// Looks up the row text in the copied records and acknowledges by that record's LN and IX values.
// Success is silent; an empty list, an incomplete copy, no match or a failed call all lead to the
// one error box.
void CMainFrame::AlarmRowOkBtnPushed(const CString& rowText) {
  // Only a row the user saw when the question was asked is acknowledged.
  CActBarTool& list = m_toolInitializations.m_cbAlarmRow;
  short items = 0;
  try {
    if (!list.IsEmpty()) list.GetProperty(kItemCount, VT_I2, &items);
  } catch (const COleException&) {
    items = 0;
  }
  const AlarmRowRecords& clone = m_alarmRowClone;
  if (items > 0 && clone.AllFilled()) {
    for (size_t i = 0; i < clone.rows.size() && i < clone.ln.size() && i < clone.ix.size(); ++i) {
      if (clone.rows[i] != rowText) continue;
      CCorvaneApp* app = App();
      const LONG index = static_cast<LONG>(std::strtoul(clone.ix[i].ToUtf8().c_str(), nullptr, 10));
      if (app && SUCCEEDED(CListCommDriver(app->m_listComm).AcknowledgeAlarm(clone.ln[i], index)) && app->m_listComm) {
        return;
      }
      // The first matching text decides: if its acknowledgement fails, later rows with the same
      // text are not tried.
      break;
    }
  }
  DoMessageBoxId(kCouldNotAcknowledgeText, MB_ICONERROR);
}

void CMainFrame::OnAlarmRowHelpBtnPushed() { m_commonUtils.ShowDocumentation(CString()); }

// Empties the copy as well, so a question still open at this moment finds no row to acknowledge.
// The bar's tools are not touched here.
void CMainFrame::ResetAlarmRowAndIndicators() {
  EmptyCloneAlarmRowStruct();
  m_alarmRow.Clear();
  m_AlarmIndsInfo = AlarmIndsInfo();
}
