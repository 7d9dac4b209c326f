/*
 * Shows names in a tree of folders and lets the user drag a name to another place. FillTree
 * rebuilds the tree: it groups the names by folder path, finds or creates each folder, adds the
 * names that pass the filter, then sorts, expands and selects. A drag runs from OnLButtonDown
 * through OnBeginDrag and OnMouseMove to EndDrag, which share m_dragging, m_dragSource and
 * m_dropTarget. A move inserts a copy and then deletes the source, so item handles held from
 * before it are no longer valid.
 */
#include "definitions/GenTreeCtrl.h"

#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

// The 16 x 16 folder picture with its green arrow.
QPixmap FolderPicture() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QColor(128, 96, 0));
  p.setBrush(QColor(255, 214, 90));
  p.drawRect(1, 4, 13, 10);
  p.drawRect(1, 2, 5, 2);
  // The arrow is drawn last, over the folder: a shaft from x 6 to 12 at y 9, and two strokes from
  // y 7 and y 11 that meet at its tip.
  p.setPen(QPen(QColor(0, 150, 0), 2));
  p.drawLine(6, 9, 12, 9);
  p.drawLine(10, 7, 12, 9);
  p.drawLine(10, 11, 12, 9);
  return picture;
}

}  // namespace

BEGIN_MESSAGE_MAP(CGenTreeCtrl, CTreeCtrl)
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_NOTIFY_REFLECT(TVN_BEGINDRAG, &CGenTreeCtrl::OnBeginDrag)
END_MESSAGE_MAP()

CGenTreeCtrl::CGenTreeCtrl() = default;
CGenTreeCtrl::~CGenTreeCtrl() = default;

void CGenTreeCtrl::InitTree(CWnd* notifyWindow, const CString& caption, BOOL sort) {
  m_notifyWindow = notifyWindow;
  m_caption = caption;
  m_sort = sort;
  // The pictures are added only on the first call, so InitTree can be called again to change the
  // window, caption or sorting.
  if (!m_images.GetSafeHandle()) {
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    m_images.Add(FolderPicture());
    m_images.Add(FolderPicture());
  }
  SetImageList(&m_images, TVSIL_NORMAL);
}

// ---- filling ----

std::vector<CGenTreeCtrl::Group> CGenTreeCtrl::GroupNamesByFolder(const std::vector<CString>& names,
                                                                   const std::vector<CString>& folders) {
  std::vector<Group> groups;
  // The two lists are parallel; entries beyond the shorter one have no partner and are dropped.
  const size_t count = std::min(names.size(), folders.size());
  for (size_t i = 0; i < count; ++i) {
    // Groups keep the order in which their folders first appear: names A, B, C with folders X, Y,
    // X give X with A and C, then Y with B.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.folder == folders[i]; });
    if (it == groups.end()) it = groups.insert(groups.end(), Group{folders[i], {}});
    it->names.push_back(names[i]);
  }
  return groups;
}

std::vector<CString> CGenTreeCtrl::SplitFolderPath(const CString& folder) {
  std::vector<CString> segments;
  int start = 0;
  // Tokenize sets start to -1 when nothing is left, which ends the loop. "Plant//Unit" gives
  // "Plant" and "Unit".
  for (CString part = folder.Tokenize(u"/", start); start >= 0; part = folder.Tokenize(u"/", start))
    if (!part.IsEmpty()) segments.push_back(part);
  return segments;
}

HTREEITEM CGenTreeCtrl::Caption() const {
  const HTREEITEM root = GetRootItem();
  return IsCaption(root) ? root : nullptr;
}

HTREEITEM CGenTreeCtrl::TopLevelStart() const {
  const HTREEITEM root = GetRootItem();
  // With a caption, the top folders are its children; without one they are the root items
  // themselves.
  return IsCaption(root) ? GetChildItem(root) : root;
}

HTREEITEM CGenTreeCtrl::FindSibling(HTREEITEM first, const CString& text) const {
  for (HTREEITEM item = first; item; item = GetNextSiblingItem(item))
    if (GetItemText(item) == text) return item;
  return nullptr;
}

HTREEITEM CGenTreeCtrl::FindOrInsertTopFolder(const CString& folder) {
  const HTREEITEM found = FindSibling(TopLevelStart(), folder);
  return found ? found : InsertTreeItem(folder, TRUE, nullptr);
}

HTREEITEM CGenTreeCtrl::GroupParent(const CString& folder) {
  // Names without a folder go directly under the caption, or to the top level when the null result
  // says there is none.
  if (folder.IsEmpty()) return Caption();
  if (folder.Find(u'/') < 0) return FindOrInsertTopFolder(folder);
  const std::vector<CString> segments = SplitFolderPath(folder);
  // A path made only of slashes has no segments, and its names go to the top level.
  if (segments.empty()) return nullptr;
  HTREEITEM current = FindOrInsertTopFolder(segments[0]);
  for (size_t i = 1; i < segments.size() && current; ++i) {
    const HTREEITEM child = FindSibling(GetChildItem(current), segments[i]);
    if (child) {
      current = child;
      continue;
    }
    const HTREEITEM parent = current;
    current = InsertTreeItem(segments[i], TRUE, parent);
    // Each newly created subfolder is moved ahead of the plain items its parent already holds.
    SortSubtree(parent);
  }
  return current;
}

HTREEITEM CGenTreeCtrl::InsertTreeItem(const CString& text, BOOL folder, HTREEITEM parent) {
  if (!folder) return InsertItem(text, kNoImage, kNoImage, parent ? parent : TVI_ROOT, TVI_LAST);
  // A folder without a parent belongs under the caption, which FillTree inserts first and which is
  // therefore the root item.
  if (!parent && !m_caption.IsEmpty()) parent = GetRootItem();
  const HTREEITEM item = InsertItem(text, kFolderImage, kFolderImage, parent ? parent : TVI_ROOT, TVI_LAST);
  if (item) SetItemData(item, kFolderItem);
  return item;
}

void CGenTreeCtrl::AddZoomAreaItems(const std::vector<CString>& names, HTREEITEM parent, BOOL select,
                                    HTREEITEM& toSelect) {
  for (const CString& name : names) {
    if (name.IsEmpty() || IsFilteredOut(name)) continue;
    const HTREEITEM item = InsertTreeItem(name, FALSE, parent);
    if (item && select && !m_selectName.IsEmpty() && name == m_selectName) toSelect = item;
  }
}

void CGenTreeCtrl::FillTree(const std::vector<CString>& names, const std::vector<CString>& folders, BOOL select) {
  SetRedraw(FALSE);
  DeleteAllItems();
  // Without folders no name can be grouped, so the tree stays empty. Drawing must be switched on
  // again on this path too, or the control would no longer repaint.
  if (folders.empty()) {
    SetRedraw(TRUE);
    Invalidate();
    return;
  }
  if (!m_caption.IsEmpty()) {
    const HTREEITEM caption = InsertItem(m_caption, kNoImage, kNoImage, TVI_ROOT, TVI_LAST);
    SetItemData(caption, kCaptionItem);
  }
  HTREEITEM toSelect = nullptr;
  for (const Group& group : GroupNamesByFolder(names, folders))
    AddZoomAreaItems(group.names, GroupParent(group.folder), select, toSelect);
  if (GetRootItem()) {
    // Sorting takes items out of the widget and puts them back, which loses their expanded state
    // and selection; expanding and selecting therefore come afterwards.
    for (HTREEITEM item = GetRootItem(); item; item = GetNextSiblingItem(item)) SortSubtree(item);
    SortLevelFoldersFirst(TVI_ROOT);
    if (m_sort && Caption()) {
      SortChildren(Caption());
      Expand(Caption(), TVE_EXPAND);
    } else if (m_sort) {
      SortChildren(TVI_ROOT);
    }
  }
  // With a filter set, the whole tree is opened so that matches inside folders can be seen.
  if (!m_filterText.IsEmpty()) ExpandAllVisible();
  SelectItem(toSelect);
  SetRedraw(TRUE);
  Invalidate();
}

void CGenTreeCtrl::SortSubtree(HTREEITEM item) {
  // This level is arranged before the walk over its children, since rearranging it during the walk
  // would disturb the sibling order.
  SortLevelFoldersFirst(item);
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) SortSubtree(child);
}

void CGenTreeCtrl::SortLevelFoldersFirst(HTREEITEM parent) {
  QTreeWidget* tree = Tree();
  if (!tree) return;
  QTreeWidgetItem* p = parent == TVI_ROOT ? tree->invisibleRootItem() : ItemOf(parent);
  QList<QTreeWidgetItem*> children = p->takeChildren();
  // The partition is stable: folders move to the front, and both folders and plain items keep
  // their order among themselves.
  std::stable_partition(children.begin(), children.end(),
                        [this](QTreeWidgetItem* c) { return IsFolder(HandleOf(c)); });
  p->addChildren(children);
}

// Each item expanded shows its children, which are expanded in turn: in effect every item.
void CGenTreeCtrl::ExpandAllVisible() { ExpandBelow(nullptr); }

void CGenTreeCtrl::ExpandBelow(HTREEITEM parent) {
  for (HTREEITEM item = parent ? GetChildItem(parent) : GetRootItem(); item; item = GetNextSiblingItem(item)) {
    Expand(item, TVE_EXPAND);
    ExpandBelow(item);
  }
}

void CGenTreeCtrl::SetRedraw(BOOL on) {
  if (QWidget* w = GetWidget()) w->setUpdatesEnabled(on != FALSE);
}

// ---- filter ----

BOOL CGenTreeCtrl::IsFilteredOut(const CString& name) const {
  if (m_filterText.IsEmpty()) return FALSE;
  CString core = m_filterText;
  // Stars and dots are cut from both ends only, so "*.12" leaves "12" and lets through names that
  // end in "12".
  core.Trim(u".*");
  const bool starts = m_filterText[0] == u'*';
  const bool ends = m_filterText[m_filterText.GetLength() - 1] == u'*';
  bool passes;
  // "*ab*" looks for "ab" anywhere, "*ab" at the end and "ab*" at the start. A filter with no star
  // at either end is searched for as it stands, dots included.
  if (starts && ends) passes = name.Find(core) >= 0;
  else if (starts) passes = name.Right(core.GetLength()) == core;
  else if (ends) passes = name.Left(core.GetLength()) == core;
  else passes = name.Find(m_filterText) >= 0;
  return passes ? FALSE : TRUE;
}

// ---- moving ----

int CGenTreeCtrl::MoveTreeItem(HTREEITEM item, HTREEITEM newParent) {
  int image = kNoImage;
  int selectedImage = kNoImage;
  GetItemImage(item, image, selectedImage);
  // The whole text: it is the area's name in the files, and a cut name would match no area there.
  const HTREEITEM copy = InsertItem(GetItemText(item), image, selectedImage, newParent ? newParent : TVI_ROOT, TVI_SORT);
  CopyChildren(item, copy);
  // The old parent is read while the source item still exists; EndDrag deletes that item after
  // this call.
  m_movedOldParent = GetParentItem(item);
  m_movedNewItem = copy;
  m_movedNewParent = newParent;
  // Posted rather than sent, so the window handles it only after EndDrag has deleted the source
  // and cleared the drag state.
  if (m_notifyWindow && m_notifyWindow->GetSafeHwnd()) m_notifyWindow->PostMessage(kItemMovedMessage, 0, 0);
  return 1;
}

void CGenTreeCtrl::CopyChildren(HTREEITEM from, HTREEITEM to) {
  HTREEITEM child = GetChildItem(from);
  while (child) {
    // The next sibling is fetched first because the child is deleted at the end of the pass.
    const HTREEITEM next = GetNextSiblingItem(child);
    int image = kNoImage;
    int selectedImage = kNoImage;
    GetItemImage(child, image, selectedImage);
    const HTREEITEM copy = InsertItem(GetItemText(child), image, selectedImage, to, TVI_SORT);
    // InsertItem takes only text and images, so the item data must be carried over separately.
    SetItemData(copy, GetItemData(child));
    CopyChildren(child, copy);
    // Its own children have been copied by now, so deleting the child loses nothing.
    DeleteItem(child);
    child = next;
  }
}

// ---- dragging ----

void CGenTreeCtrl::OnDestroy() {
  m_dragImage.reset();
  CTreeCtrl::OnDestroy();
}

void CGenTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (!DragBlocked()) {
    m_pressPoint = point;
    // Remembers the item under the press, since the pointer may be over another one by the time
    // the drag begins.
    m_dragSource = HitTest(point);
  }
  CTreeCtrl::OnLButtonDown(flags, point);
}

void CGenTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (DragBlocked()) return;
  // Clears the previous drag's target, so a release before the pointer meets an item is refused.
  m_dropTarget = nullptr;
  const HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem;
  // Only plain items can be dragged; the caption and the folders stay where they are.
  if (!item || IsCaption(item) || IsFolder(item)) {
    m_dragSource = nullptr;
    return;
  }
  if (!m_dragSource) m_dragSource = item;
  m_dragImage.reset(CreateDragImage(m_dragSource));
  m_dragging = TRUE;
  SetCapture();
}

void CGenTreeCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragging) {
    const HTREEITEM hit = HitTest(point);
    if (hit) {
      SelectDropTarget(hit);
      const HTREEITEM parent = GetParentItem(hit);
      // Over a plain item inside a folder the target is that folder, so dropping on a neighbour
      // means dropping beside it. An item without a parent is its own target.
      m_dropTarget = (IsFolder(hit) || IsCaption(hit) || !parent) ? hit : parent;
    }
  }
  CTreeCtrl::OnMouseMove(flags, point);
}

void CGenTreeCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragging) EndDrag();
  CTreeCtrl::OnLButtonUp(flags, point);
}

void CGenTreeCtrl::OnRButtonUp(UINT flags, CPoint point) {
  if (m_dragging) EndDrag();
  CTreeCtrl::OnRButtonUp(flags, point);
}

void CGenTreeCtrl::EndDrag() {
  m_dragImage.reset();
  const HTREEITEM source = m_dragSource;
  const HTREEITEM target = m_dropTarget;
  bool refused = !target || target == source;
  // Walks from the target up to the root: a drop inside the source's own subtree would be deleted
  // together with the source.
  for (HTREEITEM up = target; up && !refused; up = GetParentItem(up))
    if (up == source) refused = true;
  // An item that already lies directly under the target would not change its place.
  if (!refused && GetParentItem(source) == target) refused = true;
  if (refused) {
    Refuse();
  } else {
    // The order matters: MoveTreeItem reads the source and its children, so the source can be
    // deleted only afterwards.
    MoveTreeItem(source, target);
    DeleteItem(source);
    if (IsFolder(target)) Expand(target, TVE_EXPAND);
  }
  // Gives back the mouse captured in OnBeginDrag, after a refused drop as well as after a move.
  if (QWidget* w = GetWidget()) w->releaseMouse();
  m_dragging = FALSE;
  m_dragSource = nullptr;
  m_dropTarget = nullptr;
  SelectDropTarget(nullptr);
}

void CGenTreeCtrl::Refuse() {
  ++m_refusedDrops;
  QApplication::beep();
}
