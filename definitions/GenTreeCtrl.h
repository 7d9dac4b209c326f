#pragma once
// CGenTreeCtrl: the folder tree of the "Save / Restore Zoom" dialog. Shows zoom-area names grouped in folders
// (a folder text "A/B" nests B inside A) under one caption item, filters the names by a text, and lets the
// user drag an area into another folder. It knows nothing of files: it takes the parallel name and folder
// lists of CZoomAreaDefs and tells its notify window (message 101) after every completed move; the owner then
// reads the last-move fields and rebuilds the tree after it changed the files.
//
// Item values: 1001 the caption, 1002 a folder, 0 an area. Only areas are dragged. User-interface thread only.

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

#include <memory>
#include <vector>

class CGenTreeCtrl : public CTreeCtrl {
 public:
  static constexpr std::uintptr_t kCaptionItem = 1001;
  static constexpr std::uintptr_t kFolderItem = 1002;
  static constexpr std::uintptr_t kAreaItem = 0;
  // Posted to the notify window after a move, both parameters 0.
  static constexpr UINT kItemMovedMessage = 101;
  static constexpr int kFolderImage = 0;
  static constexpr int kOpenFolderImage = 1;
  static constexpr int kNoImage = 2;

  CGenTreeCtrl();
  ~CGenTreeCtrl() override;

  // Stores the settings and attaches the folder image list. An empty caption means no caption item.
  void InitTree(CWnd* notifyWindow, const CString& caption, BOOL sort);
  // Rebuilds the whole tree from the lists of CZoomAreaDefs (entry i: name, folder). With select, the item
  // showing the select name becomes the selection.
  void FillTree(const std::vector<CString>& names, const std::vector<CString>& folders, BOOL select);
  // A folder goes under the caption when no parent is given; an area exactly under `parent`. Null on failure.
  HTREEITEM InsertTreeItem(const CString& text, BOOL folder, HTREEITEM parent);
  // TRUE when the name does not pass the filter ("*x*" contains, "*x" ends with, "x*" begins with, "x"
  // contains; case counts).
  BOOL IsFilteredOut(const CString& name) const;
  // Copies the item with its subtree under the new parent (sorted position), records the move and posts
  // message 101 to the notify window. The source item is left for the caller to delete. Returns 1.
  int MoveTreeItem(HTREEITEM item, HTREEITEM newParent);

  // Set by the owner.
  BOOL m_dragBlockA = FALSE;
  BOOL m_dragBlockB = FALSE;
  CString m_filterText;
  CString m_selectName;

  // The last move, read by the owner on message 101.
  HTREEITEM m_movedOldParent = nullptr;
  HTREEITEM m_movedNewItem = nullptr;
  HTREEITEM m_movedNewParent = nullptr;

  BOOL IsDragging() const { return m_dragging; }
  BOOL IsFolder(HTREEITEM item) const { return item && GetItemData(item) == kFolderItem; }
  BOOL IsCaption(HTREEITEM item) const { return item && GetItemData(item) == kCaptionItem; }
  // Number of refused drops (each one beeps).
  int GetRefusedDrops() const { return m_refusedDrops; }

 protected:
  void OnDestroy();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnBeginDrag(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  struct Group {
    CString folder;
    std::vector<CString> names;
  };
  static std::vector<Group> GroupNamesByFolder(const std::vector<CString>& names,
                                               const std::vector<CString>& folders);
  static std::vector<CString> SplitFolderPath(const CString& folder);
  BOOL DragBlocked() const { return m_dragBlockA || m_dragBlockB; }
  HTREEITEM Caption() const;
  HTREEITEM TopLevelStart() const;
  HTREEITEM FindSibling(HTREEITEM first, const CString& text) const;
  HTREEITEM FindOrInsertTopFolder(const CString& folder);
  // The parent item of a group's areas (null: the root level).
  HTREEITEM GroupParent(const CString& folder);
  void AddZoomAreaItems(const std::vector<CString>& names, HTREEITEM parent, BOOL select, HTREEITEM& toSelect);
  // Folders before every other item, the order otherwise kept; recursive.
  void SortSubtree(HTREEITEM item);
  void SortLevelFoldersFirst(HTREEITEM parent);
  void ExpandAllVisible();
  void ExpandBelow(HTREEITEM parent);
  void CopyChildren(HTREEITEM from, HTREEITEM to);
  void EndDrag();
  void Refuse();
  void SetRedraw(BOOL on);

  CWnd* m_notifyWindow = nullptr;
  CString m_caption;
  BOOL m_sort = FALSE;
  CImageList m_images;
  BOOL m_dragging = FALSE;
  HTREEITEM m_dragSource = nullptr;
  CPoint m_pressPoint;
  HTREEITEM m_dropTarget = nullptr;
  std::unique_ptr<CImageList> m_dragImage;
  int m_refusedDrops = 0;
};
