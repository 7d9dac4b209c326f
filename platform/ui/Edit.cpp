/*
 * Presents a Qt text field as an edit control: ES_MULTILINE chooses a QPlainTextEdit, otherwise it
 * is a QLineEdit, and later calls find out by qobject_cast which of the two they have. Create
 * makes the widget, passes it to CreateFromWidget and then connects its text changes to EN_CHANGE
 * for the parent. DefWindowProc turns focus messages into notifications and EM_ messages into
 * calls of the methods the program can also call directly.
 */
#include "platform/ui/Edit.h"

#include "platform/ui/DialogTemplate.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// A multi-line edit keeps a tab stop every 32 dialog units of its font, as the window system's edits do,
// so texts that line their columns up with tabs look the same.
class PlainTextEdit : public QPlainTextEdit {
 public:
  // The font the edit starts with need not bring a FontChange event, so the stops are set once
  // here.
  explicit PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) { UpdateTabStops(); }

 protected:
  void changeEvent(QEvent* e) override {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) UpdateTabStops();
  }

 private:
  // A dialog unit is a quarter of the average character width, so 32 of them are 8 characters: at
  // a width of 6 pixels, MulDiv(32, 6, 4) = 48.
  void UpdateTabStops() { setTabStopDistance(MulDiv(32, CDialogTemplate::BaseUnits(font()).cx, 4)); }
};

// Both ends are brought into 0..len first, because QTextCursor refuses a position outside the
// text. The first setPosition places the anchor, the second moves only the cursor and so spans the
// selection. textCursor() returns a copy, which takes effect only through setTextCursor. With 10
// characters, (2, -1) selects 2 to 10.
void SelectRange(QPlainTextEdit* p, int start, int end) {
  QTextCursor c = p->textCursor();
  const int len = static_cast<int>(p->toPlainText().size());
  if (end < 0 || end > len) end = len;
  c.setPosition(std::min(std::max(start, 0), len));
  c.setPosition(end, QTextCursor::KeepAnchor);
  p->setTextCursor(c);
}
}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  QWidget* pw = parent ? parent->GetWidget() : nullptr;
  QWidget* widget = nullptr;
  if (style & ES_MULTILINE) {
    auto* p = new PlainTextEdit(pw);
    p->setReadOnly(style & ES_READONLY);
    if (!(style & WS_BORDER)) p->setFrameShape(QFrame::NoFrame);
    widget = p;
  } else {
    auto* e = new QLineEdit(pw);
    e->setReadOnly(style & ES_READONLY);
    e->setFrame(style & WS_BORDER);
    if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
    // The low two bits hold one alignment value, not separate flags, so they are compared as a
    // whole; what is neither centre nor right is left.
    const DWORD align = style & 0x3;
    e->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : (align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
    widget = e;
  }
  widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!CreateFromWidget(widget, parent, id, style | WS_CHILD)) return FALSE;
  // The lambda keeps the window handle rather than this, and looks the object up at each change:
  // when none is found, the notification is dropped.
  const HWND self = m_hWnd;
  auto notify = [self] {
    if (auto* me = static_cast<CEdit*>(CWnd::FromHandle(self))) me->CommandToParent(EN_CHANGE);
  };
  // The widget is also the context object, so the connection ends with it. textChanged reports
  // changes made by the program too, so ReplaceSel can send EN_CHANGE as typing does.
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) QObject::connect(e, &QLineEdit::textChanged, e, notify);
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) QObject::connect(p, &QPlainTextEdit::textChanged, p, notify);
  return TRUE;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: CommandToParent(EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: CommandToParent(EN_KILLFOCUS); return 0;
    // The casts keep a -1 as -1, so EM_SETSEL with 0 and -1 selects the whole text.
    case EM_SETSEL: SetSel(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_SCROLLCARET: return TRUE;
    case EM_REPLACESEL: ReplaceSel(reinterpret_cast<LPCTSTR>(lParam), static_cast<BOOL>(wParam)); return 0;
    case EM_LIMITTEXT: SetLimitText(static_cast<UINT>(wParam)); return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

void CEdit::SetSel(int start, int end, BOOL) {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
    const int len = static_cast<int>(e->text().size());
    if (start == -1) {
      e->deselect();
      return;
    }
    // Qt takes a start and a length, not an end: with 5 characters, SetSel(1, -1) makes end 5 and
    // calls setSelection(1, 4).
    if (end < 0 || end > len) end = len;
    e->setSelection(start, end - start);
    return;
  }
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) SelectRange(p, start, end);
}

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
    if (e->hasSelectedText()) {
      start = e->selectionStart();
      end = e->selectionEnd();
    } else {
      // Without a selection both ends are the cursor position; QLineEdit's selectionStart would
      // give -1 here.
      start = end = e->cursorPosition();
    }
    return;
  }
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    const QTextCursor c = p->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  }
}

// Start in the low word, end in the high word: 2 to 5 gives 0x00050002. Each has 16 bits, so
// positions above 65535 need the other GetSel.
DWORD CEdit::GetSel() const {
  int s = 0, e = 0;
  GetSel(s, e);
  return static_cast<DWORD>(MAKELONG(s, e));
}

// Both Qt calls replace the selection, or insert at the cursor when there is none. A null text
// counts as empty and just deletes the selection.
void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
  const QString s = QString::fromUtf16(text ? text : u"");
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->insert(s);
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) p->insertPlainText(s);
}

void CEdit::SetLimitText(UINT max) {
  // 0 stands for QLineEdit's own default of 32767. A text already longer than the new limit is cut
  // to it.
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->setMaxLength(max == 0 ? 32767 : static_cast<int>(max));
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->setReadOnly(readOnly);
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) p->setReadOnly(readOnly);
  return TRUE;
}

void CEdit::Copy() {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->copy();
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) p->copy();
}

void CEdit::Paste() {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->paste();
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) p->paste();
}

void CEdit::Cut() {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->cut();
  if (auto* p = qobject_cast<QPlainTextEdit*>(GetWidget())) p->cut();
}

// Removes the selected text only, not the whole content.
void CEdit::Clear() { ReplaceSel(u""); }

void CEdit::SecureClear() {
  auto* e = qobject_cast<QLineEdit*>(GetWidget());
  if (!e) {
    SetWindowText(u"");
    return;
  }
  // The field's text and this copy share one buffer; once the field has let go (a new text replaces it, an
  // edit would copy it first), the copy is its last holder and is overwritten in place.
  QString held = e->text();
  // setText also discards the undo history, from which the old text could otherwise come back.
  e->setText(QString());
  platform::text::SecureWipe(held);
}
