/*
 * Moves alarm indicator items between a free and a used set, with at most one taken at a time.
 * m_usedItems and m_freeItems hold the sets, and RefreshLists refills the list boxes from them;
 * the taken item is kept only in the kChosen field, where OnRemove and OnOK read it. OnInitDialog
 * builds the free items from the indicator numbers and the application number. OnSelect then locks
 * the free list until OnRemove opens it again through ResetSelection.
 */
#include "custom_commands/dialogs/CmdSetAlarmIndicator.h"

#include "foundation/DialogLocalizer.h"
#include "services/ListCommDriver.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ListBox.h"
#include "services/AppServices.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kUsed = 1050;
constexpr int kFree = 1049;
constexpr int kSelect = 3;
constexpr int kRemove = 5;
constexpr int kChosen = 1023;
const char16_t* const kItemPrefix = u"\\\\APL\\";

const CDialogLocalizer::Text kTexts[] = {{0, 63180},     {1181, 63181},    {1182, 63182}, {1183, 63183},
                                         {kSelect, 63184}, {kRemove, 63185}, {IDOK, 63186}, {IDCANCEL, 63187}};

// Reads the digits after the last backslash: "12" and "12a" there both give 12, while no backslash
// or no leading digit gives 0. The limit is tested before each step, so value stays below
// 10000000000000 and cannot overflow.
long long IndicatorNumber(const CString& item) {
  const int slash = item.ReverseFind(u'\\');
  const CString digits = slash < 0 ? CString() : item.Mid(slash + 1);
  long long value = 0;
  for (int i = 0; i < digits.GetLength() && digits[i] >= u'0' && digits[i] <= u'9' && value < 1000000000000LL; ++i) {
    value = value * 10 + (digits[i] - u'0');
  }
  return value;
}

// QueryIndicatorNumbers extracts "IX" from the result, so the attribute list here has to go on
// naming it.
const char16_t* const kIndicatorObjects =
    u"#return application_object_list(0, \"IX\", \"A\", \"FORWARD\", list(LN=\"B_ALARMINDS\", IX=0),"
    u"\"LN==\"\"B_ALARMINDS\"\"\")";
constexpr LONG kDefaultIndicatorCount = 20;

// The numbers among the elements of a one-dimensional array of 4-byte integers (the base system's form),
// texts or variants.
std::vector<LONG> NumbersOf(const VARIANT& values) {
  std::vector<LONG> numbers;
  if (!(values.vt & VT_ARRAY) || !values.parray) return numbers;
  const VARTYPE type = values.vt & VT_TYPEMASK;
  LONG lower = 0;
  // If the bounds cannot be read, 0 and -1 remain and the loop does not run.
  LONG upper = -1;
  SafeArrayGetLBound(values.parray, 1, &lower);
  SafeArrayGetUBound(values.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    COleVariant element;
    if (type == VT_I4) {
      LONG number = 0;
      if (SUCCEEDED(SafeArrayGetElement(values.parray, &i, &number))) numbers.push_back(number);
      continue;
    }
    if (type == VT_BSTR) {
      // SafeArrayGetElement hands out a copy of the string, which has to be freed here once the
      // variant is made from it.
      BSTR text = nullptr;
      if (FAILED(SafeArrayGetElement(values.parray, &i, &text))) continue;
      element = COleVariant(CString(text));
      SysFreeString(text);
    } else if (type != VT_VARIANT || FAILED(SafeArrayGetElement(values.parray, &i, static_cast<VARIANT*>(&element)))) {
      continue;
    }
    bool ok = false;
    qlonglong number = 0;
    try {
      // The trimmed text has to be a number as a whole: " 12 " gives 12, "12a" is left out. A
      // variant that cannot become text throws and is skipped, so the other elements still count.
      number = element.ToString().qstr().trimmed().toLongLong(&ok);
    } catch (const COleException&) {
      continue;
    }
    // Tested before narrowing to LONG, so 3000000000 is dropped instead of turning into another
    // number.
    if (ok && number >= INT32_MIN && number <= INT32_MAX) numbers.push_back(static_cast<LONG>(number));
  }
  return numbers;
}

void RemoveFirst(std::vector<CString>& items, const CString& item) {
  const auto it = std::find(items.begin(), items.end(), item);
  if (it != items.end()) items.erase(it);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCmdSetAlarmIndicator, CFontModifierDialog)
  ON_BN_CLICKED(kSelect, &CCmdSetAlarmIndicator::OnSelect)
  ON_BN_CLICKED(kRemove, &CCmdSetAlarmIndicator::OnRemove)
  ON_LBN_SELCHANGE(kFree, &CCmdSetAlarmIndicator::OnFreeSelChange)
  ON_LBN_DBLCLK(kFree, &CCmdSetAlarmIndicator::OnSelect)
END_MESSAGE_MAP()

CCmdSetAlarmIndicator::CCmdSetAlarmIndicator(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CCmdSetAlarmIndicator::SetInitialValues(const std::vector<LONG>& indicatorNumbers,
                                             const std::vector<CString>& usedItems, const CString& currentItem,
                                             const CString& appNumber, const CString&, const CString&,
                                             const CString&, int viewOnly) {
  m_indicatorNumbers = indicatorNumbers;
  m_usedItems = usedItems;
  m_currentItem = currentItem;
  m_appNumber = appNumber;
  m_viewOnly = viewOnly;
}

std::vector<LONG> CCmdSetAlarmIndicator::QueryIndicatorNumbers() {
  std::vector<LONG> numbers;
  CAppServices* app = GetAppServices();
  LONG status = 0;
  COleVariant objects;
  // The call can succeed while the script reports an error, so status is tested as well. A failure
  // at this point leaves numbers empty and leads to the default below.
  if (app && app->IsUserLoggedIn() && SUCCEEDED(app->EvaluateScript(kIndicatorObjects, status, objects)) &&
      status == 0) {
    COleVariant values;
    if (SUCCEEDED(CListCommDriver(app->GetListComm()).ExtractAttribute(u"IX", objects, values))) {
      numbers = NumbersOf(values);
    }
  }
  TRACE(u"CCmdSetAlarmIndicator::QueryIndicatorNumbers, %d found\n", static_cast<int>(numbers.size()));
  if (numbers.empty()) {
    for (LONG n = 1; n <= kDefaultIndicatorCount; ++n) numbers.push_back(n);
  }
  return numbers;
}

void CCmdSetAlarmIndicator::SortByIndicatorNumber(std::vector<CString>& items) {
  // Compares numbers, not text: item 2 comes before item 10, which as text would come first.
  std::stable_sort(items.begin(), items.end(),
                   [](const CString& a, const CString& b) { return IndicatorNumber(a) < IndicatorNumber(b); });
}

CString CCmdSetAlarmIndicator::WithAppNumberPlaceholder(const CString& item) {
  const CString prefix(kItemPrefix);
  if (item.Find(prefix) < 0) return CString();
  // For "\\APL\3\P\B_ALARMINDS\12" rest is "3\P\B_ALARMINDS\12"; its first backslash ends the
  // application number, so the text from there on is kept.
  const CString rest = item.Mid(prefix.GetLength());
  const int slash = rest.Find(u'\\');
  if (slash < 0) return CString();
  return prefix + u"[APPNR]" + rest.Mid(slash);
}

CListBox* CCmdSetAlarmIndicator::List(int id) const { return static_cast<CListBox*>(GetDlgItem(id)); }

void CCmdSetAlarmIndicator::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Sorts the members themselves, then refills both boxes from them. Refilling drops the selection,
// so a caller has to read the selected item first.
void CCmdSetAlarmIndicator::RefreshLists() {
  SortByIndicatorNumber(m_usedItems);
  SortByIndicatorNumber(m_freeItems);
  for (auto [id, items] : {std::make_pair(kUsed, &m_usedItems), std::make_pair(kFree, &m_freeItems)}) {
    CListBox* list = List(id);
    if (!list) continue;
    list->ResetContent();
    for (const CString& item : *items) list->AddString(item);
    SetListBoxHorizontalExtent(list);
  }
}

void CCmdSetAlarmIndicator::ResetSelection() {
  RefreshLists();
  Enable(kFree, TRUE);
  SetDlgItemText(kChosen, u"");
  Enable(kSelect, FALSE);
  Enable(kRemove, FALSE);
}

BOOL CCmdSetAlarmIndicator::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (m_appNumber.IsEmpty()) {
    // Without an application there are no items: the lists show none.
    m_usedItems.clear();
    ResetSelection();
  } else {
    for (LONG number : m_indicatorNumbers) {
      const CString item = CString::Formatted(u"%s%s%s%ld", kItemPrefix, m_appNumber, u"\\P\\B_ALARMINDS\\",
                                              static_cast<long>(number));
      // Compared as whole text, so used items must be spelt the same way, such as
      // "\\APL\3\P\B_ALARMINDS\12" for application 3 and number 12.
      if (std::find(m_usedItems.begin(), m_usedItems.end(), item) == m_usedItems.end()) m_freeItems.push_back(item);
    }
    if (m_currentItem.IsEmpty()) {
      ResetSelection();
    } else {
      // The dialog starts as if OnSelect had just run. The item is not added to m_usedItems here;
      // unless the caller lists it there, it can show among the free items too.
      RefreshLists();
      Enable(kFree, FALSE);
      Enable(kSelect, FALSE);
      Enable(kRemove, TRUE);
      SetDlgItemText(kChosen, m_currentItem);
    }
  }
  if (m_viewOnly) {
    for (int id : {kFree, kChosen, kSelect, kRemove, static_cast<int>(IDOK)}) Enable(id, FALSE);
    Enable(IDCANCEL, TRUE);
  }
  return TRUE;
}

void CCmdSetAlarmIndicator::OnFreeSelChange() {
  if (m_viewOnly) return;
  const CListBox* free = List(kFree);
  Enable(kSelect, free && free->GetCurSel() >= 0);
}

void CCmdSetAlarmIndicator::OnSelect() {
  CListBox* free = List(kFree);
  // A double click gets here without the Select button, so the conditions are tested again; a
  // disabled free list means that an item is already taken.
  if (m_viewOnly || !free || free->GetCurSel() < 0 || !free->IsWindowEnabled()) return;
  CString item;
  free->GetText(free->GetCurSel(), item);
  SetDlgItemText(kChosen, item);
  RemoveFirst(m_freeItems, item);
  m_usedItems.push_back(item);
  RefreshLists();
  Enable(kFree, FALSE);
  Enable(kSelect, FALSE);
  Enable(kRemove, TRUE);
}

void CCmdSetAlarmIndicator::OnRemove() {
  if (m_viewOnly) return;
  CString item;
  GetDlgItemText(kChosen, item);
  RemoveFirst(m_usedItems, item);
  // An empty field would otherwise add a blank entry to the free list.
  if (!item.IsEmpty()) m_freeItems.push_back(item);
  ResetSelection();
}

void CCmdSetAlarmIndicator::OnOK() {
  CString item;
  GetDlgItemText(kChosen, item);
  m_itemOut = WithAppNumberPlaceholder(item);
  CFontModifierDialog::OnOK();
}
