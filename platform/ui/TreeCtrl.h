#pragma once
// CTreeCtrl: a tree of text items with images from an image list (a QTreeWidget). Items are addressed by
// HTREEITEM. The parent is told, as WM_NOTIFY: TVN_SELCHANGED (user or SelectItem), TVN_ITEMEXPANDING /
// TVN_ITEMEXPANDED, NM_CLICK, NM_DBLCLK, NM_RCLICK, TVN_BEGINDRAG (the user drags an item; the handler then
// follows WM_MOUSEMOVE / WM_LBUTTONUP of the tree), TVN_BEGINLABELEDIT (result non-zero refuses the edit) and
// TVN_ENDLABELEDIT (pszText null when cancelled; result TRUE takes the new text over, otherwise the handler
// sets the text it wants). Client coordinates are those of the item area.

#include "platform/ui/Wnd.h"

#include <cstdint>

class CImageList;
class CEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CTreeCtrl : public CWnd {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  CImageList* SetImageList(CImageList* list, int kind = TVSIL_NORMAL);
  CImageList* GetImageList(int kind = TVSIL_NORMAL) const;

  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();

  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetDropHilightItem() const { return m_dropTarget; }
  BOOL SelectItem(HTREEITEM item);
  BOOL SelectDropTarget(HTREEITEM item);
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const;

  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCTSTR text);
  std::uintptr_t GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL EnsureVisible(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item);
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const;
  // A picture of the item for dragging (the caller deletes it).
  CImageList* CreateDragImage(HTREEITEM item);

  // Starts editing the item's label in place (TVN_BEGINLABELEDIT may refuse it); the edit control while open.
  CEdit* EditLabel(HTREEITEM item);
  CEdit* GetEditControl() const { return m_labelEdit; }
  // Ends an open label edit, keeping (cancel FALSE) or dropping the typed text.
  BOOL EndEditLabelNow(BOOL cancel);

  QTreeWidget* Tree() const;
  static QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
  static HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

 public:
  // Platform internals (called from the tree widget).
  void NotifySelChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);
  void NotifyExpanded(QTreeWidgetItem* item, bool expanded);
  void NotifySimple(UINT code);
  void NotifyBeginDrag(QTreeWidgetItem* item, QPoint at);
  bool NotifyBeginLabelEdit(QTreeWidgetItem* item);
  void NotifyEndLabelEdit(QTreeWidgetItem* item, const QString* text);
  void EditorCreated(QWidget* editor);
  void EditorGone();

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_EDIT; }

 private:
  void ApplyImage(QTreeWidgetItem* item) const;
  CImageList* m_imageList = nullptr;
  HTREEITEM m_dropTarget = nullptr;
  CEdit* m_labelEdit = nullptr;
  QWidget* m_editor = nullptr;
  QTreeWidgetItem* m_editItem = nullptr;
  bool m_selecting = false;
};
