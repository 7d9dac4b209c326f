#pragma once
// CImageList: a list of equally sized pictures addressed by index (tree item images, drag images).

#include "platform/ui/UiDefs.h"

#include <QIcon>
#include <vector>

class QPixmap;

class CImageList {
 public:
  CImageList();
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  int Add(const QPixmap& picture);
  int Add(const QIcon& icon);
  BOOL Remove(int index);
  int GetImageCount() const { return static_cast<int>(m_icons.size()); }
  SIZE GetImageSize() const;
  // The picture at `index` (an empty icon when out of range).
  QIcon Icon(int index) const;
  HANDLE GetSafeHandle() const { return m_created ? const_cast<CImageList*>(this) : nullptr; }

 private:
  bool m_created = false;
  int m_cx = 0;
  int m_cy = 0;
  std::vector<QIcon> m_icons;
};
