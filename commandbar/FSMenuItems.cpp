// The directory-tree menu's single items (program items, separators, the title label), finding and
// changing items by id, running an item's file on a worker thread, and the item-click context.

#include "commandbar/FSMenu.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "commandbar/FSMenuExecRecord.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/CommonUtils.h"
#include "foundation/LayoutAccess.h"
#include "platform/com/OleDispatchException.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Picture.h"
#include "platform/ui/WinApp.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kInsertAt;
using barctl::kToolById;
using barctl::kToolId;
using barctl::kToolStyle;
using barctl::kToolControlType;
using barctl::kToolText;
using barctl::kToolEnabled;
constexpr LONG kItemStyle = 3;
constexpr LONG kSeparator = 5;
constexpr LONG kLabel = 4;

// The number at the start of a name; 0 without leading digits.
LONG LeadingNumber(const CString& name) {
  LONG value = 0;
  // Digits are taken up to the first other character: "36000BAND" runs through 3, 36, 360 and 3600
  // to 36000 and stops at the B. Callers read the 0 of a name without leading digits as "not
  // numbered".
  for (int i = 0; i < name.GetLength() && name[i] >= u'0' && name[i] <= u'9'; ++i) {
    value = value * 10 + (name[i] - u'0');
    if (value > 1000000000) return 0;
  }
  return value;
}

CString Number(UINT id) { return CString::Formatted(u"%u", id); }

}  // namespace

// Adds one program item and makes it runnable. The shell is asked about the file before a number
// is taken, so a file it cannot describe uses up no number and returns before a tool or a table
// entry is made.
int CFSMenu::InsertMenuItem(const CString& filePath, const CString& arguments, int subMenuId, int itemId) {
  TRACE(u"CFSMenu::InsertMenuItem(CString sFilePath,CString sArguments,int nSubMenuID)\n");
  if (!m_created) CreateMenu();
  bool described = false;
  HICON icon = SmallIcon(filePath, &described);
  if (!described) return -1;
  // Without a backslash ReverseFind gives -1, and Mid(0) then keeps the whole path as the file
  // name.
  const CString fileName = filePath.Mid(filePath.ReverseFind(u'\\') + 1);
  // A dot and a three-letter extension go; a name too short for one keeps its whole text.
  const CString caption = fileName.GetLength() > 4 ? fileName.Left(fileName.GetLength() - 4) : fileName;
  const COleDispatchDriver tools(GetTools(subMenuId));
  // An id given by the caller is used as it stands and the counter does not move; 0 is the request
  // for the next number.
  UINT id = static_cast<UINT>(itemId);
  if (itemId == 0 && !TakeNumbers(1, id, filePath)) {
    // TakeItemIcon, which normally ends the icon's life, is not reached on this path, so the icon
    // has to be destroyed here.
    if (icon) DestroyIcon(icon);
    return -1;
  }
  LPDISPATCH tool = AddTool(tools, id, fileName);
  if (tool) {
    barprops::SetText(tool, DISPID_CAPTION, caption);
    barprops::SetText(tool, kToolText, filePath);
    barprops::SetLong(tool, kToolControlType, 0);
    barprops::SetLong(tool, kToolStyle, kItemStyle);
  }
  // Called outside the check for a tool because it also destroys the icon; skipping it without a
  // tool would leak the handle.
  TakeItemIcon(tool, icon);
  if (tool) tool->Release();
  // The table entry is what GetMenuItemFilePath and ExecuteMenuItem look up by this id; the tool
  // alone could not be run.
  Record(id, filePath, arguments);
  TRACE(u"---> Tool added: %s \t\t %s\n", Number(id), filePath);
  return static_cast<int>(id);
}

void CFSMenu::InsertSeparator(int subMenuId) {
  TRACE(u"CFSMenu::InsertSeparator\n");
  if (!m_created) CreateMenu();
  const COleDispatchDriver tools(GetTools(subMenuId));
  UINT id = 0;
  // The collection is tested first, so a sub-menu without a band costs no number.
  if (tools.IsEmpty() || !TakeNumbers(1, id, CString(u"a separator"))) return;
  LPDISPATCH tool = AddTool(tools, id, Number(id));
  Record(id, CString(u"SEPARATOR"), CString());
  if (!tool) return;
  barprops::SetLong(tool, kToolControlType, kSeparator);
  tool->Release();
}

// Builds separator and label as tools of the bar itself and places them in the root band at the
// end. It uses two numbers, the separator's first. The icon remains the caller's, unlike in
// InsertMenuItem, where the icon is made and destroyed within the call.
void CFSMenu::InsertLabel(const CString& caption, HICON icon) {
  TRACE(u"CFSMenu::InsertLabel\n");
  if (!m_created) CreateMenu();
  if (!BarUsable()) return;
  const COleDispatchDriver barTools(m_bar->GetTools());
  UINT separatorId = 0;
  UINT labelId = 0;
  if (!TakeNumbers(1, separatorId, CString(u"a label's separator"))) return;
  const COleDispatchDriver separator(AddTool(barTools, separatorId, Number(separatorId)));
  Record(separatorId, CString(u"SEPARATOR"), CString());
  if (separator.m_lpDispatch) barprops::SetLong(separator.m_lpDispatch, kToolControlType, kSeparator);
  if (!TakeNumbers(1, labelId, CString(u"a label"))) return;
  Record(labelId, CString(u"LABEL"), CString());
  const COleDispatchDriver label(AddTool(barTools, labelId, Number(labelId)));
  if (label.m_lpDispatch) {
    barprops::SetText(label.m_lpDispatch, DISPID_CAPTION, caption);
    barprops::SetLong(label.m_lpDispatch, kToolControlType, kLabel);
    barprops::SetBool(label.m_lpDispatch, kToolEnabled, FALSE);
    if (icon && m_labelIcon) SetToolIcon(label.m_lpDispatch, icon);
  }
  const COleDispatchDriver rootTools(GetTools(0));
  if (rootTools.IsEmpty()) return;
  // Both go in at position 0, so the order of this list matters. With items A and B in the band,
  // the separator gives "separator, A, B" and the label then "label, separator, A, B"; the other
  // way round the line would stand above the title.
  for (LPDISPATCH tool : {separator.m_lpDispatch, label.m_lpDispatch}) {
    if (!tool) continue;
    rootTools.InvokeHelper(kInsertAt, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, 0L, tool);
  }
}

int CFSMenu::GetMenuID() {
  TRACE(u"CFSMenu::GetMenuID\n");
  // The number is read back from the band's name instead of being stored. Without a root band the
  // name is empty, LeadingNumber gives 0, and the result is -1.
  const LONG number = LeadingNumber(GetBandName());
  return number == 0 ? -1 : static_cast<int>(number);
}

CString CFSMenu::GetBandName() {
  if (!m_rootBand) return CString();
  CActBarBand band;
  // FALSE keeps the wrapper from releasing the band when it goes out of scope; that reference
  // belongs to m_rootBand, which is used again later.
  band.AttachDispatch(m_rootBand, FALSE);
  return band.GetName();
}

LPDISPATCH CFSMenu::GetTools(int subMenuId) {
  TRACE(u"CFSMenu::GetTools\n");
  const int number = subMenuId == 0 ? GetMenuID() : subMenuId;
  // This also catches the -1 that GetMenuID returns when there is no root band.
  if (number <= 0 || !m_bands) return nullptr;
  try {
    const CBarCollection bands(m_bands);
    // Bands are found by name, number plus suffix: sub-menu 36004 is looked up as "36004BAND". A
    // dispatch exception during the lookup counts as no band, so callers need only test for null.
    CActBarBand band(bands.Item(Number(static_cast<UINT>(number)) + m_bandSuffix));
    return band.IsEmpty() ? nullptr : band.GetTools();
  } catch (const COleDispatchException&) {
    return nullptr;
  }
}

// The bands to search for an item: the one named by the sub-menu id when it is a number of the menu, else
// every band whose name starts with a number, in the bar's order.
std::vector<CString> CFSMenu::CandidateBands(int subMenuId) {
  std::vector<CString> names;
  if (subMenuId >= static_cast<int>(kRootId) && subMenuId <= static_cast<int>(kLastId)) {
    // The name is built without checking that such a band exists; the searches in GetTool and
    // ModifyMenuItem deal with a lookup that fails.
    names.push_back(Number(static_cast<UINT>(subMenuId)) + m_bandSuffix);
    return names;
  }
  if (!m_bands) return names;
  const CBarCollection bands(m_bands);
  for (LONG i = 0; i < bands.Count(); ++i) {
    CActBarBand band(bands.Item(i));
    if (band.IsEmpty()) continue;
    const CString name = band.GetName();
    if (LeadingNumber(name) != 0) names.push_back(name);
  }
  return names;
}

LPDISPATCH CFSMenu::GetTool(int itemId, int subMenuId) {
  LPDISPATCH found = nullptr;
  if (!m_bands) return nullptr;
  for (const CString& name : CandidateBands(subMenuId)) {
    // The try block sits inside the loop, so an exception from one band ends only the search of
    // that band; a tool found earlier is kept and the next name is tried.
    try {
      const CBarCollection bands(m_bands);
      CActBarBand band(bands.Item(name));
      const COleDispatchDriver toolsObject(band.IsEmpty() ? nullptr : band.GetTools());
      if (toolsObject.IsEmpty()) continue;
      const CBarCollection tools(toolsObject);
      for (LONG i = 0; i < tools.Count(); ++i) {
        const COleDispatchDriver tool(tools.Item(i));
        if (tool.IsEmpty() || barprops::GetLong(tool, kToolId) != itemId) continue;
        LPDISPATCH byId = nullptr;
        // The wrapper of the loop gives up its reference at the end of the pass, so a separate one
        // is fetched by id for the caller.
        toolsObject.InvokeHelper(kToolById, DISPATCH_METHOD, VT_DISPATCH, &byId, VTS_I4, static_cast<LONG>(itemId));
        // Each match holds a reference; the earlier one must be released before it is replaced, or
        // it would leak.
        if (found) found->Release();
        found = byId;  // several bands holding the id: the last one wins
        break;
      }
    } catch (const COleDispatchException&) {
    }
  }
  return found;
}

void CFSMenu::ModifyMenuItem(const CString& caption, HICON icon, int itemId, int subMenuId) {
  TRACE(u"CFSMenu::ModifyMenuItem\n");
  if (!m_bands) return;
  for (const CString& name : CandidateBands(subMenuId)) {
    try {
      const CBarCollection bands(m_bands);
      CActBarBand band(bands.Item(name));
      const COleDispatchDriver toolsObject(band.IsEmpty() ? nullptr : band.GetTools());
      if (toolsObject.IsEmpty()) continue;
      const CBarCollection tools(toolsObject);
      for (LONG i = 0; i < tools.Count(); ++i) {
        CActBarTool tool(tools.Item(i));
        if (tool.IsEmpty() || tool.GetLongProperty19() != itemId) continue;
        // An empty caption or a null icon means "leave as it is", so either can be changed alone.
        if (!caption.IsEmpty()) tool.SetCaption(caption);
        if (icon) SetToolIcon(tool, icon);
        // The search ends at the first band holding the id, while GetTool runs on to the last.
        // With one id in two bands, this method and EnableMenuItem can therefore change different
        // tools.
        return;
      }
    } catch (const COleDispatchException&) {
    }
  }
}

void CFSMenu::EnableMenuItem(int itemId, bool enable) {
  TRACE(u"CFSMenu::EnableMenuItem\n");
  if (!m_created) return;
  CActBarTool tool(GetTool(itemId, 0));
  if (!tool.IsEmpty()) tool.SetEnabled(enable ? TRUE : FALSE);
}

// --- Running items ---

CString CFSMenu::GetMenuItemFilePath(int itemId) const {
  // A -1 from a failed InsertMenuItem becomes 4294967295 in this cast, far above the menu's
  // numbers.
  const auto it = m_items.find(static_cast<UINT>(itemId));
  return it == m_items.end() ? CString() : it->second.filePath;
}

bool CFSMenu::ExecuteMenuItem(int itemId, const CString& extraArguments) {
  const auto it = m_items.find(static_cast<UINT>(itemId));
  if (it == m_items.end() || it->second.filePath.IsEmpty()) return false;
  CString arguments = it->second.arguments;
  // The blank is added only between two texts: "/a" and "/b" give "/a /b", while no recorded
  // arguments and "/b" give just "/b".
  if (!extraArguments.IsEmpty()) arguments += (arguments.IsEmpty() ? CString() : CString(u" ")) + extraArguments;
  // The record holds its own copies of path and arguments, so the worker does not read the item
  // table, which the UI thread may change or empty meanwhile. The main window is also looked up
  // here, on the calling thread.
  auto* record = new FSMenuExecRecord{AfxGetMainWnd(), it->second.filePath, arguments};
  HANDLE worker = CreateThread(nullptr, 0, &CFSMenu::ExecuteMenuItemThread, record, 0, nullptr);
  if (!worker) {
    // No thread has started, so nobody else will free the record.
    delete record;
    return false;
  }
  // Closing the handle does not stop the worker; it only gives up the means to wait for it. The
  // TRUE that follows says that the thread started, not that the file opened.
  CloseHandle(worker);
  return true;
}

DWORD CFSMenu::ExecuteMenuItemThread(void* parameter) {
  auto* record = static_cast<FSMenuExecRecord*>(parameter);
  if (record && !record->filePath.IsEmpty() && record->mainWindow) {
    // The frame's shell utility; it shows its failure message from this thread.
    if (auto* frame = dynamic_cast<ILayoutAccess*>(record->mainWindow))
      frame->GetCommonUtils().MyShellExecute(u"open", record->filePath, record->arguments, CString(), TRUE);
  }
  // Reached whether the file was opened or the checks above failed, since the record belongs to
  // this thread from its start.
  delete record;
  return 0;
}

void CFSMenu::SetLoginContext(bool loggedIn, const CString& installationRoot, IDispatch* evaluator) {
  m_pathContext = loggedIn ? 1 : 0;
  m_installationRoot = installationRoot;
  // Only the pointer is stored, without AddRef, so the object must stay alive until a later call
  // replaces it.
  m_evaluator = evaluator;
}

// --- Item-click context ---

void CFSMenu::SetExtraContext(const CString& text1, const CString& text2, const CString& text3) {
  m_extraContext[0] = text1;
  m_extraContext[1] = text2;
  m_extraContext[2] = text3;
}

void CFSMenu::GetExtraContext(CString& text1, CString& text2, CString& text3) const {
  text1 = m_extraContext[0];
  text2 = m_extraContext[1];
  text3 = m_extraContext[2];
}

void CFSMenu::SetObjectAuthorization(const CString& group, const CString& requiredLevel,
                                     const CString& currentLevel) {
  m_authorization[0] = group;
  m_authorization[1] = requiredLevel;
  m_authorization[2] = currentLevel;
}

void CFSMenu::GetObjectAuthorization(CString& group, CString& requiredLevel, CString& currentLevel) const {
  group = m_authorization[0];
  requiredLevel = m_authorization[1];
  currentLevel = m_authorization[2];
}

CString CFSMenu::GetContextText1(std::vector<CString>& firstList) const {
  // The caller's list is replaced, not extended.
  firstList = m_firstContextList;
  return m_contextTexts[0];
}

CString CFSMenu::GetContextText6(std::vector<CString>& secondList) const {
  secondList = m_secondContextList;
  return m_contextTexts[5];
}
