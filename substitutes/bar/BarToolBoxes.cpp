#include "substitutes/bar/BarToolBoxes.h"

#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

namespace {

// The menus a box sits in, innermost first.
std::vector<QPointer<QMenu>> MenusAround(QWidget* box) {
  std::vector<QPointer<QMenu>> menus;
  for (QWidget* w = box->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* menu = qobject_cast<QMenu*>(w)) menus.emplace_back(menu);
  }
  return menus;
}

// A popup of the box's own (a combo's list, an edit field's context menu) is open.
bool OwnPopupOpen(const QWidget* box) {
  for (const QWidget* w = QApplication::activePopupWidget(); w != nullptr; w = w->parentWidget()) {
    if (w == box) return true;
  }
  return false;
}

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// A menu closing takes the keyboard from the boxes in it, also when no window takes it back.
class MenuCloseWatch : public QObject {
 public:
  MenuCloseWatch(QWidget* box, CBarBoxFocus* focus) : QObject(box), m_focus(focus) {
    for (const QPointer<QMenu>& menu : MenusAround(box)) menu->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) m_focus->Out(Qt::PopupFocusReason);
    return false;
  }

 private:
  CBarBoxFocus* m_focus;
};

}  // namespace

bool CBarBoxFocus::In() {
  if (m_has) return false;
  m_has = true;
  m_owner->BoxFocus(m_tool, true);
  return true;
}

bool CBarBoxFocus::Out(Qt::FocusReason reason) {
  // The keyboard stays with the box while its window is not the active one, and while its own popup shows.
  if (!m_has || reason == Qt::ActiveWindowFocusReason || OwnPopupOpen(m_box)) return false;
  m_has = false;
  m_owner->BoxFocus(m_tool, false);
  return true;
}

// --- Text boxes ---

CBarTextBox::CBarTextBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent)
    : QLineEdit(parent), m_tool(tool), m_owner(owner), m_focus(this, tool, owner) {
  m_tool->AddRef();
  setObjectName(tool->Name().qstr());
  // A file dragged over the bar is the bar's, not text for the box.
  setAcceptDrops(false);
  ShowToolText(tool->Get(barctl::kToolText).ToString().qstr());
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_toolText = text;
    m_owner->BoxTyped(m_tool, text);
  });
  new MenuCloseWatch(this, &m_focus);
}

CBarTextBox::~CBarTextBox() { m_tool->Release(); }

void CBarTextBox::ShowToolText(const QString& text) {
  if (text == m_toolText) return;
  m_toolText = text;
  setText(text);
}

void CBarTextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (!m_focus.Has()) m_textAtFocus = text();
  m_focus.In();
}

void CBarTextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  m_focus.Out(event->reason());
}

void CBarTextBox::keyPressEvent(QKeyEvent* event) {
  m_owner->BoxKey(m_tool, *event, true);
  if (IsEnter(event)) {
    event->accept();
    // Typing ends: in a menu the menus close, which takes the keyboard away (and reports it).
    CloseMenus();
    return;
  }
  if (event->key() != Qt::Key_Escape) return QLineEdit::keyPressEvent(event);
  if (text() != m_textAtFocus) {
    setText(m_textAtFocus);
    m_toolText = m_textAtFocus;
    m_owner->BoxTyped(m_tool, m_textAtFocus);
  }
  // In a menu Escape goes on and closes it; in a toolbar it ends here (the window would take it as its own).
  if (MenusAround(this).empty()) event->accept();
  else event->ignore();
}

void CBarTextBox::keyReleaseEvent(QKeyEvent* event) {
  m_owner->BoxKey(m_tool, *event, false);
  QLineEdit::keyReleaseEvent(event);
}

void CBarTextBox::CloseMenus() {
  for (const QPointer<QMenu>& menu : MenusAround(this)) {
    if (menu) menu->close();
  }
}

// --- Combo boxes ---

CBarComboBox::CBarComboBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent)
    : QComboBox(parent), m_tool(tool), m_owner(owner), m_focus(this, tool, owner) {
  m_tool->AddRef();
  setObjectName(tool->Name().qstr());
  ShowToolEntries();
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    const QPointer<CBarComboBox> self(this);
    m_owner->BoxChosen(m_tool, index);
    if (!self) return;
    // A choice in a popup menu ends the menu, as a click on an entry does.
    for (const QPointer<QMenu>& menu : MenusAround(this)) {
      if (menu) menu->close();
    }
    if (self) ReportClose();
  });
  new MenuCloseWatch(this, &m_focus);
}

CBarComboBox::~CBarComboBox() { m_tool->Release(); }

void CBarComboBox::ShowToolEntries() {
  // Set by the program, not chosen by the user: no activation.
  const QSignalBlocker quiet(this);
  const std::vector<CString>& items = m_tool->ComboItems();
  bool same = count() == static_cast<int>(items.size());
  for (int i = 0; same && i < count(); ++i) same = itemText(i) == items[static_cast<size_t>(i)].qstr();
  if (!same) {
    clear();
    for (const CString& item : items) addItem(item.qstr());
  }
  // 105: the selected entry (-1 none); 104: the width of the opened list in pixels (0: as wide as needed).
  const int index = static_cast<int>(m_tool->Get(barctl::kToolListIndex).ToLong());
  if (currentIndex() != index) setCurrentIndex(index);
  const LONG dropDownWidth = m_tool->Get(barctl::kToolDropDownWidth).ToLong();
  if (dropDownWidth > 1) view()->setMinimumWidth(static_cast<int>(dropDownWidth));
  setToolTip(m_tool->ToolTip().qstr());
  setEnabled(m_tool->Enabled());
}

void CBarComboBox::showPopup() {
  const QPointer<CBarComboBox> self(this);
  ReportClose();  // a list reopened before the last close was reported
  m_owner->BoxListOpening(m_tool);
  if (!self) return;
  ShowToolEntries();
  QComboBox::showPopup();
  // An empty list does not drop down: it has opened and closed at once.
  if (self && !view()->isVisible()) {
    m_closePending = true;
    ReportClose();
  }
}

void CBarComboBox::hidePopup() {
  QComboBox::hidePopup();
  // A choice is reported right after the list closed: the close follows it.
  m_closePending = true;
  QMetaObject::invokeMethod(this, [this]() { ReportClose(); }, Qt::QueuedConnection);
}

void CBarComboBox::ReportClose() {
  if (!m_closePending) return;
  m_closePending = false;
  m_owner->BoxListClosed(m_tool);
}

void CBarComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  m_focus.In();
}

void CBarComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  m_focus.Out(event->reason());
}

void CBarComboBox::keyPressEvent(QKeyEvent* event) {
  m_owner->BoxKey(m_tool, *event, true);
  QComboBox::keyPressEvent(event);
}

void CBarComboBox::keyReleaseEvent(QKeyEvent* event) {
  m_owner->BoxKey(m_tool, *event, false);
  QComboBox::keyReleaseEvent(event);
}
