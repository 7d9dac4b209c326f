#include "substitutes/bar/BarToolBoxes.h"

#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

#include <vector>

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

// A menu closing takes the keyboard from the box in it, also when no window takes it back.
class MenuCloseWatch : public QObject {
 public:
  MenuCloseWatch(QWidget* box, CBarBoxTie* tie) : m_tie(tie) {
    for (const QPointer<QMenu>& menu : MenusAround(box)) menu->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) m_tie->Out(Qt::PopupFocusReason);
    return false;
  }

 private:
  CBarBoxTie* m_tie;
};

}  // namespace

// --- What both boxes share ---

CBarBoxTie::CBarBoxTie(QWidget* box, CBarTool* tool, CBarBoxOwner* owner)
    : m_box(box), m_tool(tool), m_owner(owner), m_menuWatch(new MenuCloseWatch(box, this)) {
  m_tool->AddRef();
  box->setObjectName(tool->Name().qstr());
  // A box takes the keyboard when it is clicked or its menu moves to it, as the boxes of a toolbar do, not by
  // Tab and not because its window became active: the keys of an active window are the window's.
  box->setFocusPolicy(Qt::ClickFocus);
}

CBarBoxTie::~CBarBoxTie() {
  m_menuWatch.reset();
  m_tool->Release();
}

void CBarBoxTie::In() {
  if (m_has) return;
  m_has = true;
  m_owner->BoxFocus(m_tool, true);
}

void CBarBoxTie::Out(Qt::FocusReason reason) {
  // The keyboard stays with the box while its window is not the active one, and while its own popup shows.
  if (!m_has || reason == Qt::ActiveWindowFocusReason || OwnPopupOpen(m_box)) return;
  m_has = false;
  m_owner->BoxFocus(m_tool, false);
}

bool CBarBoxTie::InMenu() const { return !MenusAround(m_box).empty(); }

void CBarBoxTie::CloseMenus() {
  for (const QPointer<QMenu>& menu : MenusAround(m_box)) {
    if (menu) menu->close();
  }
}

// --- Text boxes ---

CBarTextBox::CBarTextBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent) : CBarBox(tool, owner, parent) {
  // A file dragged over the bar is the bar's, not text for the box.
  setAcceptDrops(false);
  ShowToolText(tool->Get(barctl::kToolText).ToString().qstr());
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_toolText = text;
    m_tie.Owner()->BoxTyped(Tool(), text);
  });
}

void CBarTextBox::ShowToolText(const QString& text) {
  if (text == m_toolText) return;
  m_toolText = text;
  setText(text);
}

void CBarTextBox::focusInEvent(QFocusEvent* event) {
  if (!m_tie.HasFocus()) m_textAtFocus = text();
  CBarBox::focusInEvent(event);
}

void CBarTextBox::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(event) && event->key() != Qt::Key_Escape) return CBarBox::keyPressEvent(event);
  m_tie.Key(*event, true);
  if (IsEnter(event)) {
    event->accept();
    // Typing ends: in a menu the menus close, which takes the keyboard away (and reports it).
    m_tie.CloseMenus();
    return;
  }
  if (text() != m_textAtFocus) {
    setText(m_textAtFocus);
    m_toolText = m_textAtFocus;
    m_tie.Owner()->BoxTyped(Tool(), m_textAtFocus);
  }
  // In a menu Escape goes on and closes it; in a toolbar it ends here (the window would take it as its own).
  if (m_tie.InMenu()) event->ignore();
  else event->accept();
}

// --- Combo boxes ---

CBarComboBox::CBarComboBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent) : CBarBox(tool, owner, parent) {
  ShowToolEntries();
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    const QPointer<CBarComboBox> self(this);
    m_tie.Owner()->BoxChosen(Tool(), index);
    // A choice in a popup menu ends the menu, as a click on an entry does.
    if (self) m_tie.CloseMenus();
    if (self) ReportClose();
  });
}

void CBarComboBox::ShowToolEntries() {
  // Set by the program, not chosen by the user: no activation.
  const QSignalBlocker quiet(this);
  const std::vector<CString>& items = Tool()->ComboItems();
  bool same = count() == static_cast<int>(items.size());
  for (int i = 0; same && i < count(); ++i) same = itemText(i) == items[static_cast<size_t>(i)].qstr();
  if (!same) {
    clear();
    for (const CString& item : items) addItem(item.qstr());
  }
  // 105: the selected entry (-1 none); 104: the width of the opened list in pixels (0: as wide as needed).
  const int index = static_cast<int>(Tool()->Get(barctl::kToolListIndex).ToLong());
  if (currentIndex() != index) setCurrentIndex(index);
  const LONG dropDownWidth = Tool()->Get(barctl::kToolDropDownWidth).ToLong();
  if (dropDownWidth > 1) view()->setMinimumWidth(static_cast<int>(dropDownWidth));
  setToolTip(Tool()->ToolTip().qstr());
  setEnabled(Tool()->Enabled());
}

void CBarComboBox::showPopup() {
  const QPointer<CBarComboBox> self(this);
  ReportClose();  // a list reopened before the last close was reported
  m_tie.Owner()->BoxListOpening(Tool());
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
  m_tie.Owner()->BoxListClosed(Tool());
}
