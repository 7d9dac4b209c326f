#pragma once
// The bar window's boxes for text tools (control type 3) and combo-box tools (control type 2), in toolbars
// and in popup menus. A box reports what the user does with it to its owner (the bar window), which raises
// the bar's events:
// - focus: gained when the box takes the keyboard, lost when the keyboard goes elsewhere in the program or
//   the popup menu holding the box closes; the box's own popups (a combo's list, an edit field's context
//   menu) and another window becoming the active one take the keyboard without the box losing it;
// - text boxes: the tool's text follows what the user types (a button clicked meanwhile reads it); Enter
//   ends the typing (in a popup menu it also closes the menus, which takes the focus away), Escape puts
//   back the text the box had when it took the focus;
// - combo boxes: the list opening (before it shows, so that the owner can fill it), a choice, the list
//   closing (after the choice, or after Escape or a click elsewhere; an empty list closes at once);
// - keys pressed and released while the box has the keyboard.
// UI thread only.

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

class CBarTool;
class QMenu;

class CBarBoxOwner {
 public:
  virtual void BoxFocus(CBarTool* tool, bool gained) = 0;
  virtual void BoxTyped(CBarTool* tool, const QString& text) = 0;
  // Before the list shows; the box takes the tool's entries afterwards.
  virtual void BoxListOpening(CBarTool* tool) = 0;
  virtual void BoxChosen(CBarTool* tool, int index) = 0;
  virtual void BoxListClosed(CBarTool* tool) = 0;
  virtual void BoxKey(CBarTool* tool, const QKeyEvent& key, bool down) = 0;

 protected:
  ~CBarBoxOwner() = default;
};

// What both boxes share: the tool (one reference held), the owner, the focus bookkeeping (a change is
// reported once, and not for the box's own popups), the keys, and closing the menus the box sits in.
class CBarBoxTie {
 public:
  CBarBoxTie(QWidget* box, CBarTool* tool, CBarBoxOwner* owner);
  ~CBarBoxTie();
  CBarBoxTie(const CBarBoxTie&) = delete;
  CBarBoxTie& operator=(const CBarBoxTie&) = delete;

  CBarTool* Tool() const { return m_tool; }
  CBarBoxOwner* Owner() const { return m_owner; }
  bool HasFocus() const { return m_has; }
  // The box took the keyboard (reported unless it had it); the keyboard left it (see the file's comment).
  void In();
  void Out(Qt::FocusReason reason);
  void Key(const QKeyEvent& key, bool down) { m_owner->BoxKey(m_tool, key, down); }
  bool InMenu() const;
  // Closes the menus the box sits in, innermost first.
  void CloseMenus();

 private:
  QWidget* m_box;
  CBarTool* m_tool;
  CBarBoxOwner* m_owner;
  bool m_has = false;
  std::unique_ptr<QObject> m_menuWatch;
};

template <class QtBox>
class CBarBox : public QtBox {
 public:
  CBarBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent) : QtBox(parent), m_tie(this, tool, owner) {}
  CBarTool* Tool() const { return m_tie.Tool(); }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QtBox::focusInEvent(event);
    m_tie.In();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QtBox::focusOutEvent(event);
    m_tie.Out(event->reason());
  }
  void keyPressEvent(QKeyEvent* event) override {
    m_tie.Key(*event, true);
    QtBox::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    m_tie.Key(*event, false);
    QtBox::keyReleaseEvent(event);
  }

  CBarBoxTie m_tie;
};

class CBarTextBox : public CBarBox<QLineEdit> {
 public:
  // The box holds a reference to `tool`.
  CBarTextBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent);
  // The tool's text as the program set it: the box shows it unless it is the text the box already showed
  // (what the user typed stays).
  void ShowToolText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString m_toolText;     // the tool's text the box showed last
  QString m_textAtFocus;  // what Escape puts back
};

class CBarComboBox : public CBarBox<QComboBox> {
 public:
  // The box holds a reference to `tool`.
  CBarComboBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent);
  // The tool's entries and selection, without a choice of the user's.
  void ShowToolEntries();

  void showPopup() override;
  void hidePopup() override;

 private:
  // The close of the list, once its choice (if any) was reported.
  void ReportClose();

  bool m_closePending = false;
};
