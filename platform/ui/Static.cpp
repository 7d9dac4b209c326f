#include "platform/ui/Static.h"

#include <QLabel>

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto* label = new QLabel(parent ? parent->GetWidget() : nullptr);
  const DWORD align = style & 0x3;
  Qt::Alignment a = Qt::AlignTop;
  a |= align == SS_CENTER ? Qt::AlignHCenter : (align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
  label->setAlignment(a);
  label->setWordWrap(true);
  label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return CreateFromWidget(label, parent, id, style | WS_CHILD, 0, CString(text));
}
