/*
 * Backs a list box class with a QListWidget that holds all rows, texts, item data and selection,
 * so the object itself keeps little more than the scroll extent and a guard flag. Create builds
 * the widget and connects its signals, which turn selection changes and double clicks into
 * notifications to the parent. Methods that change the selection or remove rows from code raise
 * m_setting meanwhile, so the parent hears nothing of them. Each method looks the widget up again
 * and answers an error, zero or nothing when there is none.
 */
#include "platform/ui/ListBox.h"

#include <QListWidget>

namespace {
// Null when the window has no widget or one of another class, so callers test the result before
// using it.
QListWidget* List(const CWnd* w) { return qobject_cast<QListWidget*>(w->GetWidget()); }
constexpr const char* kSortedProperty = "corvaneSorted";
}  // namespace

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto* list = new QListWidget(parent ? parent->GetWidget() : nullptr);
  // On the widget: a list object that takes the control over later (SubclassDlgItem) sorts the same way.
  list->setProperty(kSortedProperty, (style & LBS_SORT) != 0);
  if (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!CreateFromWidget(list, parent, id, style | WS_CHILD)) return FALSE;
  // The handlers keep the handle, not this object: the control may belong to another object by the
  // time a signal fires, and FromHandle finds the current one.
  const HWND self = m_hWnd;
  // Told once the selection has changed: a mouse press makes the row current before it selects it, so the
  // current row alone would report the old selection to GetCurSel.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [self]() {
    auto* me = static_cast<CListBox*>(CWnd::FromHandle(self));
    if (me && !me->m_setting) me->CommandToParent(LBN_SELCHANGE);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [self](QListWidgetItem*) {
    if (auto* me = static_cast<CListBox*>(CWnd::FromHandle(self))) me->CommandToParent(LBN_DBLCLK);
  });
  return TRUE;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LB_SETHORIZONTALEXTENT) {
    SetHorizontalExtent(static_cast<int>(wParam));
    return 0;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

int CListBox::AddString(LPCTSTR text) {
  QListWidget* l = List(this);
  if (!l) return LB_ERR;
  const QString shown = QString::fromUtf16(text ? text : u"");
  int row = l->count();
  if (l->property(kSortedProperty).toBool()) {
    // The first row whose text sorts after the new one (the order the list's own sorting had).
    for (int i = 0; i < l->count(); ++i) {
      // Strictly less, so a text equal to existing rows goes after them: adding "b" to "a", "b",
      // "c" gives row 2. The comparison is case-sensitive, so "Z" comes before "a".
      if (shown < l->item(i)->text()) {
        row = i;
        break;
      }
    }
  }
  l->insertItem(row, shown);
  return row;
}

int CListBox::InsertString(int index, LPCTSTR text) {
  QListWidget* l = List(this);
  if (!l) return LB_ERR;
  if (index < 0 || index > l->count()) index = l->count();
  l->insertItem(index, QString::fromUtf16(text ? text : u""));
  return index;
}

int CListBox::DeleteString(UINT index) {
  QListWidget* l = List(this);
  if (!l || static_cast<int>(index) >= l->count()) return LB_ERR;
  m_setting = true;
  // takeItem hands the item over to the caller, so it is deleted here. Removing a selected row can
  // change the selection, hence the guard.
  delete l->takeItem(static_cast<int>(index));
  m_setting = false;
  return l->count();
}

void CListBox::ResetContent() {
  if (QListWidget* l = List(this)) {
    m_setting = true;
    l->clear();
    m_setting = false;
  }
}

int CListBox::GetCount() const {
  QListWidget* l = List(this);
  return l ? l->count() : 0;
}

int CListBox::GetCurSel() const {
  QListWidget* l = List(this);
  // The current row can be unselected, for instance after clearSelection, and then counts as no
  // selection.
  if (!l || !l->currentItem() || !l->currentItem()->isSelected()) return LB_ERR;
  return l->currentRow();
}

int CListBox::SetCurSel(int index) {
  QListWidget* l = List(this);
  if (!l) return LB_ERR;
  m_setting = true;
  // Both cases clear the selection, but only -1 is a valid request for that and returns 0.
  if (index < 0 || index >= l->count()) {
    l->setCurrentRow(-1);
    l->clearSelection();
    m_setting = false;
    return index == -1 ? 0 : LB_ERR;
  }
  l->setCurrentRow(index);
  m_setting = false;
  return index;
}

int CListBox::GetText(int index, CString& text) const {
  QListWidget* l = List(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  text = CString(l->item(index)->text());
  return text.GetLength();
}

int CListBox::GetTextLen(int index) const {
  CString t;
  return GetText(index, t);
}

int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
  QListWidget* l = List(this);
  if (!l) return LB_ERR;
  const QString wanted = QString::fromUtf16(text ? text : u"");
  const int n = l->count();
  for (int k = 1; k <= n; ++k) {
    // Starts at the row after startAfter and wraps, trying that row itself last: with 3 rows, 1
    // gives 2, 0, 1 and -1 gives 0, 1, 2. An empty list never gets to the modulo.
    const int i = (startAfter + k + n) % n;
    if (l->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return LB_ERR;
}

int CListBox::SetItemData(int index, std::uintptr_t data) {
  QListWidget* l = List(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return 0;
}

std::uintptr_t CListBox::GetItemData(int index) const {
  QListWidget* l = List(this);
  if (!l || index < 0 || index >= l->count()) return static_cast<std::uintptr_t>(LB_ERR);
  // A row whose data was never set answers 0.
  return static_cast<std::uintptr_t>(l->item(index)->data(Qt::UserRole).toULongLong());
}

void CListBox::SetHorizontalExtent(int extent) {
  m_extent = extent;
  if (QListWidget* l = List(this)) {
    l->setHorizontalScrollBarPolicy(extent > l->viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }
}
