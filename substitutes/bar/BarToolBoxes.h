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
//   closing (after the choice, or after Escape or a click elsewhere);
// - keys pressed and released while the box has the keyboard.
// UI thread only.

#include <QComboBox>
#include <QLineEdit>

class CBarTool;
class QKeyEvent;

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

// The focus bookkeeping both boxes share: a change is reported once, and not for the box's own popups.
class CBarBoxFocus {
 public:
  CBarBoxFocus(QWidget* box, CBarTool* tool, CBarBoxOwner* owner) : m_box(box), m_tool(tool), m_owner(owner) {}
  // True when the box took the keyboard now (not back from one of its own popups).
  bool In();
  // True when the keyboard left the box now (see the file's comment for what does not count).
  bool Out(Qt::FocusReason reason);
  bool Has() const { return m_has; }

 private:
  QWidget* m_box;
  CBarTool* m_tool;
  CBarBoxOwner* m_owner;
  bool m_has = false;
};

class CBarTextBox : public QLineEdit {
 public:
  // The box holds a reference to `tool`.
  CBarTextBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent);
  ~CBarTextBox() override;
  CBarTool* Tool() const { return m_tool; }
  // The tool's text as the program set it: the box shows it unless it is the text the box already showed
  // (what the user typed stays).
  void ShowToolText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void CloseMenus();

  CBarTool* m_tool;
  CBarBoxOwner* m_owner;
  CBarBoxFocus m_focus;
  QString m_toolText;     // the tool's text the box showed last
  QString m_textAtFocus;  // what Escape puts back
};

class CBarComboBox : public QComboBox {
 public:
  // The box holds a reference to `tool`.
  CBarComboBox(CBarTool* tool, CBarBoxOwner* owner, QWidget* parent);
  ~CBarComboBox() override;
  CBarTool* Tool() const { return m_tool; }
  // The tool's entries and selection, without a choice of the user's.
  void ShowToolEntries();

  void showPopup() override;
  void hidePopup() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // The close of the list, once its choice (if any) was reported.
  void ReportClose();

  CBarTool* m_tool;
  CBarBoxOwner* m_owner;
  CBarBoxFocus m_focus;
  bool m_closePending = false;
};
