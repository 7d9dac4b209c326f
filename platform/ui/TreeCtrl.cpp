/*
 * Presents a QTreeWidget through item handles and tells the parent what happens in it. TreeWidget
 * turns mouse input into right-click and drag notices, LabelDelegate reports label editing, and
 * the signals connected in Create cover selection, expansion and clicks; they all find the control
 * through its window handle. Image numbers and user data are stored in the items, so they go when
 * the item goes. The control itself holds the image list, the drop target and the state of a
 * running label edit.
 */
#include "platform/ui/TreeCtrl.h"

#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WidgetBridge.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Values kept in column 0 of an item: the caller's data, the image number and the number for the
// selected state. Qt leaves the roles from UserRole on to applications.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelImageRole = Qt::UserRole + 2;

// The cast is unchecked, so the handle must be that of a tree control. Callers test the result for
// null.
CTreeCtrl* OwnerOf(HWND hwnd) { return static_cast<CTreeCtrl*>(CWnd::FromHandle(hwnd)); }

// Links Qt's in-place editor to the control. An accepted edit passes through setModelData and then
// closeEditor, a cancelled one through closeEditor alone; m_committed tells the two apart, so that
// the parent gets one end notice for an edit.
class LabelDelegate : public QStyledItemDelegate {
 public:
  LabelDelegate(QObject* parent, HWND* hwnd) : QStyledItemDelegate(parent), m_hwnd(hwnd) {
    // Connected before setItemDelegate connects the view to the same signal. Qt calls the handlers
    // in that order, so EditorGone runs before the view disposes of the editor widget.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
      CTreeCtrl* tree = OwnerOf(*m_hwnd);
      // Nothing was committed, so the edit was cancelled; the null text says so to the parent.
      if (!m_committed && tree && editItem) tree->NotifyEndLabelEdit(editItem, nullptr);
      if (tree) tree->EditorGone();
      m_committed = false;
      editItem = nullptr;
    });
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (CTreeCtrl* tree = OwnerOf(*m_hwnd)) tree->EditorCreated(editor);
    return editor;
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    // The tree's owner decides what the item shows (TVN_ENDLABELEDIT).
    auto* line = qobject_cast<QLineEdit*>(editor);
    CTreeCtrl* tree = OwnerOf(*m_hwnd);
    // Set ahead of the checks, so that the closeEditor that follows does not report a cancelled
    // edit as well.
    m_committed = true;
    if (!line || !tree || !editItem) return;
    const QString text = line->text();
    tree->NotifyEndLabelEdit(editItem, &text);
  }
  QTreeWidgetItem* editItem = nullptr;

 private:
  // The address of TreeWidget's handle, not its value: the delegate is made in the constructor,
  // before Create has a window handle to store there.
  HWND* m_hwnd;
  mutable bool m_committed = false;
};

class TreeWidget : public QTreeWidget {
 public:
  explicit TreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // Qt's own dragging and edit triggers are off: a drag is reported by mouseMoveEvent, and an
    // edit starts in EditLabel.
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    delegate = new LabelDelegate(this, &hwnd);
    setItemDelegate(delegate);
  }
  HWND hwnd = nullptr;
  LabelDelegate* delegate;
  bool dragEnabled = true;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Remembers where the press began, for mouseMoveEvent to measure from.
    m_pressPos = e->position().toPoint();
    m_pressItem = itemAt(m_pressPos);
    m_dragging = false;
    QTreeWidget::mousePressEvent(e);
    // Sent after the base class has handled the press, so that the parent sees the selection that
    // resulted from it.
    if (e->button() == Qt::RightButton) {
      if (CTreeCtrl* t = OwnerOf(hwnd)) t->NotifySimple(NM_RCLICK);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Qt gets the move when no drag can start from it. Once a drag has been reported, moves are
    // swallowed until the release, so the selection does not follow the pointer.
    if (!(e->buttons() & Qt::LeftButton) || !m_pressItem || m_dragging || !dragEnabled) {
      if (!m_dragging) QTreeWidget::mouseMoveEvent(e);
      return;
    }
    // Small movements still belong to a click. With a drag distance of 10, a move of 6 across and
    // 3 down counts 9 and starts nothing.
    if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
    // Set before the notice, so that a move arriving while the parent handles it does not report a
    // second drag.
    m_dragging = true;
    if (CTreeCtrl* t = OwnerOf(hwnd)) t->NotifyBeginDrag(m_pressItem, m_pressPos);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    m_dragging = false;
    m_pressItem = nullptr;
    QTreeWidget::mouseReleaseEvent(e);
  }

 private:
  QPoint m_pressPos;
  QTreeWidgetItem* m_pressItem = nullptr;
  bool m_dragging = false;
};

// Null when the control has no widget or one of another kind; the methods below test for that.
TreeWidget* TreeOf(const CWnd* w) { return dynamic_cast<TreeWidget*>(w->GetWidget()); }

int CompareNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

}  // namespace

CTreeCtrl::CTreeCtrl() = default;
CTreeCtrl::~CTreeCtrl() = default;

QTreeWidget* CTreeCtrl::Tree() const { return TreeOf(this); }

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto* tree = new TreeWidget(parent ? parent->GetWidget() : nullptr);
  tree->setRootIsDecorated(style & (TVS_LINESATROOT | TVS_HASBUTTONS));
  tree->dragEnabled = !(style & TVS_DISABLEDRAGDROP);
  tree->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!CreateFromWidget(tree, parent, id, style | WS_CHILD)) return FALSE;
  // From here on the mouse handlers and the delegate, which reads this field through its pointer,
  // can find the control.
  tree->hwnd = m_hWnd;
  const HWND self = m_hWnd;
  // Item-area mouse messages reach the tree window too (dragging follows them).
  for (QObject* child : tree->children()) {
    if (auto* bridge = dynamic_cast<CWidgetBridge*>(child)) bridge->WatchPart(tree->viewport());
  }
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [self](QTreeWidgetItem* now, QTreeWidgetItem* before) {
    if (CTreeCtrl* t = OwnerOf(self)) t->NotifySelChanged(now, before);
  });
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [self](QTreeWidgetItem* item) {
    if (CTreeCtrl* t = OwnerOf(self)) t->NotifyExpanded(item, true);
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [self](QTreeWidgetItem* item) {
    if (CTreeCtrl* t = OwnerOf(self)) t->NotifyExpanded(item, false);
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [self](QTreeWidgetItem*, int) {
    if (CTreeCtrl* t = OwnerOf(self)) t->NotifySimple(NM_CLICK);
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [self](QTreeWidgetItem*, int) {
    if (CTreeCtrl* t = OwnerOf(self)) t->NotifySimple(NM_DBLCLK);
  });
  return TRUE;
}

// Returns the list used before. The pointer is kept and neither list is deleted here, so the
// caller has to keep the new one alive while the tree uses it.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int) {
  CImageList* old = m_imageList;
  m_imageList = list;
  if (QTreeWidget* t = Tree()) {
    if (list) {
      const SIZE s = list->GetImageSize();
      t->setIconSize(QSize(s.cx, s.cy));
    }
    // Icons are stored per item, so a new list shows only after each item has been given its icon
    // again.
    for (QTreeWidgetItemIterator it(t); *it; ++it) ApplyImage(*it);
  }
  return old;
}

CImageList* CTreeCtrl::GetImageList(int) const { return m_imageList; }

// The icon is derived from the list and the item's image number, so this has to run whenever
// either of them changes.
void CTreeCtrl::ApplyImage(QTreeWidgetItem* item) const {
  if (!item) return;
  if (!m_imageList) {
    item->setIcon(0, QIcon());
    return;
  }
  item->setIcon(0, m_imageList->Icon(item->data(0, kImageRole).toInt()));
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(text, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  QTreeWidget* t = Tree();
  if (!t) return nullptr;
  const QString s = QString::fromUtf16(text ? text : u"");
  auto* item = new QTreeWidgetItem(QStringList(s));
  // Without this flag editItem() would open no editor.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(0, kImageRole, image);
  item->setData(0, kSelImageRole, selectedImage);
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
  // Qt's invisible root makes top-level items ordinary children, so one path serves both levels.
  QTreeWidgetItem* p = (parent == TVI_ROOT || parent == nullptr) ? t->invisibleRootItem() : ItemOf(parent);
  // The end is the default, and it also holds when `after` is not a child of this parent, as
  // indexOfChild then gives -1.
  int index = p->childCount();
  if (after == TVI_FIRST) {
    index = 0;
  } else if (after == TVI_SORT) {
    // Finds the first sibling that sorts behind the new text, which relies on the siblings being
    // in order already. Equal names are passed over: "b" put among "A", "B", "c" lands at index 2.
    index = 0;
    while (index < p->childCount() && CompareNoCase(p->child(index)->text(0), s) <= 0) ++index;
  } else if (after != TVI_LAST && after != nullptr) {
    const int at = p->indexOfChild(ItemOf(after));
    if (at >= 0) index = at + 1;
  }
  // The parent item takes ownership here.
  p->insertChild(index, item);
  ApplyImage(item);
  return HandleOf(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM h) {
  QTreeWidget* t = Tree();
  if (!t || !h) return FALSE;
  if (h == TVI_ROOT) return DeleteAllItems();
  QTreeWidgetItem* item = ItemOf(h);
  if (m_dropTarget == h) m_dropTarget = nullptr;
  // The destructor takes the item out of the tree and deletes everything below it, so handles to
  // its descendants are invalid too.
  delete item;
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  QTreeWidget* t = Tree();
  if (!t) return FALSE;
  // SelectDropTarget dereferences the old target, so it must not outlast the items.
  m_dropTarget = nullptr;
  t->clear();
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  QTreeWidget* t = Tree();
  return t && t->topLevelItemCount() > 0 ? HandleOf(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
  QTreeWidget* t = Tree();
  if (!t) return nullptr;
  QTreeWidgetItem* item = (h == TVI_ROOT || !h) ? t->invisibleRootItem() : ItemOf(h);
  return item->childCount() > 0 ? HandleOf(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
  QTreeWidget* t = Tree();
  if (!t || !h) return nullptr;
  QTreeWidgetItem* item = ItemOf(h);
  // parent() is null for a top-level item; the invisible root then supplies the siblings.
  QTreeWidgetItem* p = item->parent() ? item->parent() : t->invisibleRootItem();
  const int i = p->indexOfChild(item);
  return i >= 0 && i + 1 < p->childCount() ? HandleOf(p->child(i + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const {
  QTreeWidget* t = Tree();
  if (!t || !h) return nullptr;
  QTreeWidgetItem* item = ItemOf(h);
  QTreeWidgetItem* p = item->parent() ? item->parent() : t->invisibleRootItem();
  const int i = p->indexOfChild(item);
  return i > 0 ? HandleOf(p->child(i - 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const {
  if (!h || h == TVI_ROOT) return nullptr;
  return HandleOf(ItemOf(h)->parent());
}

// The root, the caret and the drop target do not depend on `h`; the other codes start from it.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM h, UINT code) const {
  switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(h);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(h);
    case TVGN_PARENT: return GetParentItem(h);
    case TVGN_CHILD: return GetChildItem(h);
    case TVGN_CARET: return GetSelectedItem();
    case TVGN_DROPHILITE: return m_dropTarget;
    default: return nullptr;
  }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  QTreeWidget* t = Tree();
  return t ? HandleOf(t->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM h) {
  QTreeWidget* t = Tree();
  if (!t) return FALSE;
  // A change of the current item emits currentItemChanged, so the parent receives TVN_SELCHANGED
  // for a selection made by the program as well.
  t->setCurrentItem(h ? ItemOf(h) : nullptr);
  // Qt keeps the current item and the selection apart, so selecting nothing has to clear both.
  if (!h) t->clearSelection();
  return TRUE;
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM h) {
  QTreeWidget* t = Tree();
  if (!t) return FALSE;
  // The old mark goes before the new one is set, so that naming the same item again leaves it
  // marked. The empty brush restores the default background.
  if (m_dropTarget) ItemOf(m_dropTarget)->setBackground(0, QBrush());
  m_dropTarget = h;
  if (h) ItemOf(h)->setBackground(0, t->palette().highlight());
  return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const {
  if (!h) return FALSE;
  QTreeWidget* t = Tree();
  // For TVI_ROOT the question becomes whether the tree has any item.
  QTreeWidgetItem* item = h == TVI_ROOT ? (t ? t->invisibleRootItem() : nullptr) : ItemOf(h);
  return item && item->childCount() > 0;
}

UINT CTreeCtrl::GetCount() const {
  QTreeWidget* t = Tree();
  if (!t) return 0;
  UINT n = 0;
  // Walks the whole tree, collapsed branches included, so the cost grows with the number of items.
  for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
  return n;
}

// TVI_ROOT is a marker and not an item, so here and in the accessors below it is turned away
// before ItemOf.
CString CTreeCtrl::GetItemText(HTREEITEM h) const { return h && h != TVI_ROOT ? CString(ItemOf(h)->text(0)) : CString(); }

BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCTSTR text) {
  if (!h || h == TVI_ROOT) return FALSE;
  ItemOf(h)->setText(0, QString::fromUtf16(text ? text : u""));
  return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM h) const {
  return h && h != TVI_ROOT ? static_cast<std::uintptr_t>(ItemOf(h)->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, std::uintptr_t data) {
  if (!h || h == TVI_ROOT) return FALSE;
  // Stored as a 64-bit number, wide enough for a pointer; GetItemData reads it back the same way.
  ItemOf(h)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& image, int& selectedImage) const {
  if (!h || h == TVI_ROOT) return FALSE;
  image = ItemOf(h)->data(0, kImageRole).toInt();
  selectedImage = ItemOf(h)->data(0, kSelImageRole).toInt();
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int image, int selectedImage) {
  if (!h || h == TVI_ROOT) return FALSE;
  ItemOf(h)->setData(0, kImageRole, image);
  ItemOf(h)->setData(0, kSelImageRole, selectedImage);
  ApplyImage(ItemOf(h));
  return TRUE;
}

// Nothing is stored as state bits: they are gathered from the item's Qt properties and
// m_dropTarget. An expanded, bold item asked with the mask TVIS_BOLD gives TVIS_BOLD alone.
UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT mask) const {
  if (!h || h == TVI_ROOT) return 0;
  QTreeWidgetItem* item = ItemOf(h);
  UINT state = 0;
  if (item->isExpanded()) state |= TVIS_EXPANDED;
  if (item->isSelected()) state |= TVIS_SELECTED;
  if (item->font(0).bold()) state |= TVIS_BOLD;
  if (m_dropTarget == h) state |= TVIS_DROPHILITED;
  return state & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT state, UINT mask) {
  if (!h || h == TVI_ROOT) return FALSE;
  QTreeWidgetItem* item = ItemOf(h);
  // A bit in `mask` is set or cleared according to `state`; bits outside the mask leave the item
  // as it is.
  if (mask & TVIS_EXPANDED) item->setExpanded(state & TVIS_EXPANDED);
  if (mask & TVIS_SELECTED) item->setSelected(state & TVIS_SELECTED);
  if (mask & TVIS_BOLD) {
    // Changes a copy of the item's font, so that its other attributes survive.
    QFont f = item->font(0);
    f.setBold(state & TVIS_BOLD);
    item->setFont(0, f);
  }
  // The tree has a single drop target, so this bit goes through SelectDropTarget and not to the
  // item alone.
  if (mask & TVIS_DROPHILITED) SelectDropTarget((state & TVIS_DROPHILITED) ? h : nullptr);
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code) {
  if (!h || h == TVI_ROOT) return FALSE;
  QTreeWidgetItem* item = ItemOf(h);
  if (item->childCount() == 0) return FALSE;
  // The low two bits name the action and higher ones are ignored. An actual change makes Qt emit
  // itemExpanded or itemCollapsed, so the parent is notified through NotifyExpanded.
  switch (code & 0x3) {
    case TVE_EXPAND: item->setExpanded(true); break;
    case TVE_COLLAPSE: item->setExpanded(false); break;
    case TVE_TOGGLE: item->setExpanded(!item->isExpanded()); break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM h) {
  QTreeWidget* t = Tree();
  if (!t || !h) return FALSE;
  t->scrollToItem(ItemOf(h));
  return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM h) {
  QTreeWidget* t = Tree();
  if (!t) return FALSE;
  QTreeWidgetItem* p = (h == TVI_ROOT || !h) ? t->invisibleRootItem() : ItemOf(h);
  QList<QTreeWidgetItem*> children = p->takeChildren();
  // Stable, so names that differ only in case keep their order: "b", "B", "a" becomes "a", "b",
  // "B". Only this level is sorted; deeper items travel with their parents.
  std::stable_sort(children.begin(), children.end(),
                   [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return CompareNoCase(a->text(0), b->text(0)) < 0; });
  p->addChildren(children);
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT rect, BOOL) const {
  QTreeWidget* t = Tree();
  if (!t || !h || !rect) return FALSE;
  const QRect r = t->visualItemRect(ItemOf(h));
  // Qt gives an empty rectangle for an item that is not laid out, such as one below a collapsed
  // parent.
  if (!r.isValid()) return FALSE;
  rect->left = r.x();
  rect->top = r.y();
  rect->right = r.x() + r.width();
  rect->bottom = r.y() + r.height();
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  QTreeWidget* t = Tree();
  // Set before the first return, so that the caller's flags are defined on every path.
  if (flags) *flags = TVHT_NOWHERE;
  if (!t) return nullptr;
  // itemAt() expects viewport coordinates, while the point is relative to the tree widget. With
  // the viewport at (1, 1), the point (10, 10) becomes (9, 9).
  const QPoint inView = t->viewport()->mapFrom(t, QPoint(point.x, point.y));
  QTreeWidgetItem* item = t->itemAt(inView);
  if (item && flags) *flags = TVHT_ONITEMLABEL;
  return HandleOf(item);
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
  if (!info) return nullptr;
  info->hItem = HitTest(CPoint(info->pt.x, info->pt.y), &info->flags);
  return info->hItem;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM h) {
  QTreeWidget* t = Tree();
  if (!t || !h) return nullptr;
  const QRect r = t->visualItemRect(ItemOf(h));
  // No pointer to the list is kept, so deleting it is up to the caller.
  auto* list = new CImageList;
  // An item that is not laid out has an empty rectangle; the list still gets a size of at least 1
  // by 1.
  list->Create(std::max(1, r.width()), std::max(1, r.height()), ILC_COLOR32, 1, 0);
  list->Add(t->viewport()->grab(r));
  return list;
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM h) {
  auto* t = TreeOf(this);
  if (!t || !h || h == TVI_ROOT) return nullptr;
  QTreeWidgetItem* item = ItemOf(h);
  // The parent is asked before anything changes, so a refusal leaves no trace.
  if (!NotifyBeginLabelEdit(item)) return nullptr;
  // Has to be set before editItem(): Qt calls the delegate's createEditor inside that call, which
  // leads to EditorCreated and fills m_labelEdit for the return below.
  t->delegate->editItem = item;
  m_editItem = item;
  t->editItem(item, 0);
  return m_labelEdit;
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel) {
  auto* t = TreeOf(this);
  if (!t || !m_editor) return FALSE;
  // A copy, because closing leads to EditorGone, which clears m_editor.
  QWidget* editor = m_editor;
  // The view answers this signal by calling setModelData, which reports the text. It has to come
  // before closeEditor; without it the delegate reports a cancelled edit.
  if (!cancel) emit t->delegate->commitData(editor);
  emit t->delegate->closeEditor(editor, cancel ? QAbstractItemDelegate::RevertModelCache : QAbstractItemDelegate::NoHint);
  return TRUE;
}

void CTreeCtrl::EditorCreated(QWidget* editor) {
  m_editor = editor;
  auto* edit = new CEdit;
  // The CEdit goes with its window. If none can be made for it, nothing would delete it, so the
  // branch below does.
  edit->m_bAutoDelete = true;
  if (edit->CreateFromWidget(editor, this, 0, WS_CHILD | WS_VISIBLE, 0, CString(), false)) {
    m_labelEdit = edit;
  } else {
    delete edit;
  }
}

void CTreeCtrl::EditorGone() {
  m_editor = nullptr;
  m_editItem = nullptr;
  if (m_labelEdit) {
    // The view deletes the editor widget itself; only the window goes here.
    CEdit* edit = m_labelEdit;
    // Cleared before the window goes, since the CEdit deletes itself with it and the member would
    // be left pointing at freed memory.
    m_labelEdit = nullptr;
    edit->DestroyTree(false);
  }
}

void CTreeCtrl::NotifySelChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
  NMTREEVIEW nm;
  nm.hdr.code = TVN_SELCHANGED;
  // Qt's signal does not tell whether the mouse, the keyboard or the program changed the
  // selection.
  nm.action = TVC_UNKNOWN;
  nm.itemOld.hItem = HandleOf(before);
  nm.itemNew.hItem = HandleOf(now);
  nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(HandleOf(now)));
  NotifyParent(nm.hdr);
  (void)m_selecting;
}

void CTreeCtrl::NotifyExpanded(QTreeWidgetItem* item, bool expanded) {
  // Qt signals after the change, so both notices are sent when the item has already opened or
  // closed, and the parent's answers are not used.
  for (UINT code : {TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}) {
    NMTREEVIEW nm;
    nm.hdr.code = code;
    nm.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.hItem = HandleOf(item);
    nm.itemNew.state = expanded ? TVIS_EXPANDED : 0;
    nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(HandleOf(item)));
    NotifyParent(nm.hdr);
  }
}

void CTreeCtrl::NotifySimple(UINT code) {
  NMHDR hdr;
  hdr.code = code;
  NotifyParent(hdr);
}

void CTreeCtrl::NotifyBeginDrag(QTreeWidgetItem* item, QPoint at) {
  NMTREEVIEW nm;
  nm.hdr.code = TVN_BEGINDRAG;
  nm.itemNew.hItem = HandleOf(item);
  nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(HandleOf(item)));
  // The point is where the press began, not where the pointer was when the drag was recognised.
  nm.ptDrag.x = at.x();
  nm.ptDrag.y = at.y();
  NotifyParent(nm.hdr);
}

bool CTreeCtrl::NotifyBeginLabelEdit(QTreeWidgetItem* item) {
  const std::u16string text = item->text(0).toStdU16String();
  // The parent gets a writable copy that lives until NotifyParent returns; what it writes there is
  // not taken over.
  std::u16string buffer = text;
  NMTVDISPINFO info;
  info.hdr.code = TVN_BEGINLABELEDIT;
  info.item.hItem = HandleOf(item);
  info.item.pszText = buffer.data();
  info.item.lParam = static_cast<LPARAM>(GetItemData(HandleOf(item)));
  // Any answer other than zero refuses the edit.
  return NotifyParent(info.hdr) == 0;
}

void CTreeCtrl::NotifyEndLabelEdit(QTreeWidgetItem* item, const QString* text) {
  std::u16string buffer = text ? text->toStdU16String() : std::u16string();
  NMTVDISPINFO info;
  info.hdr.code = TVN_ENDLABELEDIT;
  info.item.hItem = HandleOf(item);
  // Null stands for a cancelled edit, while an emptied label arrives as an empty string.
  info.item.pszText = text ? buffer.data() : nullptr;
  info.item.lParam = static_cast<LPARAM>(GetItemData(HandleOf(item)));
  const LRESULT accepted = NotifyParent(info.hdr);
  // The item changes only when the parent answers with a nonzero value, and it takes the text as
  // typed, not what the parent may have left in the buffer.
  if (accepted && text) item->setText(0, *text);
}
