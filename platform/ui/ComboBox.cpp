/*
 * Offers the Windows combo box calls on top of a QComboBox, which itself holds the entries, the
 * selection and the item data. Create connects the widget's signals to notifications for the
 * parent. Methods that change entries or the selection raise m_setting meanwhile, so that changes
 * made by the program are not reported as the user's. Each call looks the widget up again and
 * copes with its absence, mostly by returning CB_ERR.
 */
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <algorithm>

namespace {
// Gives null when there is no widget or it is of another class, which is why the callers test the
// result.
QComboBox* Combo(const CWnd* w) { return qobject_cast<QComboBox*>(w->GetWidget()); }
}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto* combo = new QComboBox(parent ? parent->GetWidget() : nullptr);
  const DWORD kind = style & 0x3;
  combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
  // Without this, Qt would add typed text to the list when the user presses Enter in an editable
  // box.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The template's height is that of the open list; the closed box is one line high.
  combo->setGeometry(rect.left, rect.top, rect.right - rect.left, combo->sizeHint().height());
  if (!CreateFromWidget(combo, parent, id, style | WS_CHILD)) return FALSE;
  // The slots capture the handle, not the object, and look the object up on each signal; a null
  // result means there is nobody left to notify.
  const HWND self = m_hWnd;
  // Qt emits activated for a choice by the user, even when the same entry is picked again, and not
  // for setCurrentIndex.
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [self](int) {
    auto* me = static_cast<CComboBox*>(CWnd::FromHandle(self));
    if (me && !me->m_setting) me->CommandToParent(CBN_SELCHANGE);
  });
  QObject::connect(combo, &QComboBox::editTextChanged, combo, [self](const QString&) {
    auto* me = static_cast<CComboBox*>(CWnd::FromHandle(self));
    if (me && !me->m_setting) me->CommandToParent(CBN_EDITCHANGE);
  });
  return TRUE;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CB_SETDROPPEDWIDTH) return SetDroppedWidth(static_cast<UINT>(wParam));
  return CWnd::DefWindowProc(message, wParam, lParam);
}

int CComboBox::AddString(LPCTSTR text) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  m_setting = true;
  const QString s = QString::fromUtf16(text ? text : u"");
  int index = c->count();
  if (GetStyle() & CBS_SORT) {
    // A linear search for the first entry that sorts after the new one, ignoring case. Adding "b"
    // to "A", "B", "C" stops at index 2, so equal texts keep the order in which they were added.
    index = 0;
    while (index < c->count() && c->itemText(index).compare(s, Qt::CaseInsensitive) <= 0) ++index;
  }
  c->insertItem(index, s);
  // Qt makes the first entry of an empty box current. A list box starts without a selection, so
  // that is undone here.
  if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
  m_setting = false;
  return index;
}

int CComboBox::InsertString(int index, LPCTSTR text) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  // An index outside the list, such as -1, appends the text; unlike AddString, this ignores
  // CBS_SORT.
  if (index < 0 || index > c->count()) index = c->count();
  m_setting = true;
  c->insertItem(index, QString::fromUtf16(text ? text : u""));
  m_setting = false;
  return index;
}

int CComboBox::DeleteString(UINT index) {
  QComboBox* c = Combo(this);
  if (!c || static_cast<int>(index) >= c->count()) return CB_ERR;
  m_setting = true;
  c->removeItem(static_cast<int>(index));
  m_setting = false;
  return c->count();
}

void CComboBox::ResetContent() {
  if (QComboBox* c = Combo(this)) {
    m_setting = true;
    c->clear();
    m_setting = false;
  }
}

int CComboBox::GetCount() const {
  QComboBox* c = Combo(this);
  return c ? c->count() : 0;
}

int CComboBox::GetCurSel() const {
  QComboBox* c = Combo(this);
  return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  m_setting = true;
  const bool valid = index >= 0 && index < c->count();
  // An index out of range clears the selection and yields CB_ERR, so passing -1 on purpose returns
  // CB_ERR as well.
  c->setCurrentIndex(valid ? index : -1);
  m_setting = false;
  return valid ? index : CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const {
  QComboBox* c = Combo(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  text = CString(c->itemText(index));
  return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const {
  CString t;
  return GetLBText(index, t);
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
  QComboBox* c = Combo(this);
  if (!c || c->count() == 0) return CB_ERR;
  const QString wanted = QString::fromUtf16(text ? text : u"");
  const int n = c->count();
  for (int k = 1; k <= n; ++k) {
    // The search begins after startAfter, wraps round and tests that entry last. With three
    // entries, startAfter -1 visits 0, 1, 2 and startAfter 1 visits 2, 0, 1. Adding n corrects the
    // negative remainder C++ gives: -4 % 3 is -1, which becomes 2.
    const int i = ((startAfter + k) % n + n) % n;
    if (c->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return CB_ERR;
}

int CComboBox::SelectString(int startAfter, LPCTSTR text) {
  QComboBox* c = Combo(this);
  if (!c || c->count() == 0) return CB_ERR;
  const QString wanted = QString::fromUtf16(text ? text : u"");
  const int n = c->count();
  for (int k = 1; k <= n; ++k) {
    const int i = ((startAfter + k) % n + n) % n;
    // Matches by prefix, where FindStringExact needs the whole text: "ab" selects "Abc".
    if (c->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) return SetCurSel(i);
  }
  return CB_ERR;
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
  QComboBox* c = Combo(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  c->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

std::uintptr_t CComboBox::GetItemData(int index) const {
  QComboBox* c = Combo(this);
  if (!c || index < 0 || index >= c->count()) return static_cast<std::uintptr_t>(CB_ERR);
  // An entry that was never given data reads as 0, the conversion result of an empty variant.
  return static_cast<std::uintptr_t>(c->itemData(index).toULongLong());
}

int CComboBox::SetDroppedWidth(UINT width) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  // The list is never narrower than the box itself.
  m_droppedWidth = std::max(static_cast<int>(width), c->width());
  c->view()->setMinimumWidth(m_droppedWidth);
  return m_droppedWidth;
}

int CComboBox::GetDroppedWidth() const {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  // Zero means that no width has been set, so the list counts as being as wide as the box.
  return m_droppedWidth ? m_droppedWidth : c->width();
}

int CComboBox::GetItemHeight(int index) const {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  if (index < 0) return c->height();
  // The first row stands for all entries. An empty list, or a view that gives no hint, falls back
  // on the font's height.
  const int row = c->count() > 0 ? c->view()->sizeHintForRow(0) : -1;
  return row > 0 ? row : c->fontMetrics().height();
}

void CComboBox::SetDroppedHeight(int height) {
  QComboBox* c = Combo(this);
  const int entry = GetItemHeight(0);
  if (!c || entry <= 0) return;
  // With height 200, a 20 pixel field and 15 pixel entries, (200 - 20) / 15 shows 12 entries. A
  // height smaller than the field gives zero or less, which max raises to 1.
  c->setMaxVisibleItems(std::max(1, (height - GetItemHeight(-1)) / entry));
}
