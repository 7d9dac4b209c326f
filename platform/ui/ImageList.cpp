#include "platform/ui/ImageList.h"

#include <QIcon>
#include <QPixmap>

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_cx = cx;
  m_cy = cy;
  m_icons.clear();
  m_created = true;
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_created) return FALSE;
  m_icons.clear();
  m_created = false;
  return TRUE;
}

int CImageList::Add(const QPixmap& picture) {
  if (!m_created) return -1;
  m_icons.emplace_back(picture.scaled(m_cx, m_cy));
  return static_cast<int>(m_icons.size()) - 1;
}

int CImageList::Add(const QIcon& icon) {
  if (!m_created) return -1;
  m_icons.push_back(icon);
  return static_cast<int>(m_icons.size()) - 1;
}

BOOL CImageList::Remove(int index) {
  if (index == -1) {
    m_icons.clear();
    return TRUE;
  }
  if (index < 0 || index >= GetImageCount()) return FALSE;
  m_icons.erase(m_icons.begin() + index);
  return TRUE;
}

SIZE CImageList::GetImageSize() const {
  SIZE s;
  s.cx = m_cx;
  s.cy = m_cy;
  return s;
}

QIcon CImageList::Icon(int index) const {
  if (index < 0 || index >= GetImageCount()) return QIcon();
  return m_icons[static_cast<std::size_t>(index)];
}
