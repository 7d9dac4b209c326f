/*
 * Shows a text or a bitmap in a QLabel. Create fixes the layout from the style, and SetBitmap and
 * SetOwnedBitmap swap the picture afterwards. m_ownsBitmap tells whether the destructor deletes
 * the handle.
 */
#include "platform/ui/Static.h"

#include <QLabel>
#include <QPixmap>

namespace {

// These bits hold the control type as one number, not as separate flags, so they are compared as a
// whole.
constexpr DWORD kTypeMask = 0x1F;

}  // namespace

CStatic::~CStatic() {
  if (m_ownsBitmap) DeleteObject(m_bitmap);
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto* label = new QLabel(parent ? parent->GetWidget() : nullptr);
  if ((style & kTypeMask) == SS_BITMAP) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  } else {
    const DWORD align = style & 0x3;
    Qt::Alignment a = Qt::AlignTop;
    a |= align == SS_CENTER ? Qt::AlignHCenter : (align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    label->setAlignment(a);
    label->setWordWrap(true);
    // A static control shows its text as it stands: names from outside never become markup.
    label->setTextFormat(Qt::PlainText);
  }
  label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return CreateFromWidget(label, parent, id, style | WS_CHILD, 0, CString(text));
}

void CStatic::SetOwnedBitmap(HBITMAP bitmap) {
  HBITMAP previous = SetBitmap(bitmap);
  if (previous != nullptr) DeleteObject(previous);
  // Must follow SetBitmap, which resets the flag; a null bitmap leaves nothing to own.
  m_ownsBitmap = bitmap != nullptr;
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  const HBITMAP previous = m_bitmap;
  m_bitmap = bitmap;
  m_ownsBitmap = false;
  auto* label = qobject_cast<QLabel*>(GetWidget());
  // The handles have changed places by now, so the ownership is settled even without a label to
  // draw on.
  if (label == nullptr) return previous;
  const QPixmap picture = platform::ui::PixmapOf(bitmap);
  if (picture.isNull()) {
    label->clear();
    return previous;
  }
  label->setPixmap(picture);
  label->resize(picture.size());
  return previous;
}
