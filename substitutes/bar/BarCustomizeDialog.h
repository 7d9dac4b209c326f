#pragma once
// CBarCustomizeDialog: the bar's modeless customize dialog, in the bar's own texts (method 128). Its pages:
// - Toolbars: the listed toolbars (band flag 0x40), checked while shown (a click shows or hides one); New...
//   asks for a name and makes a toolbar, Rename... gives the chosen one another caption, Delete removes it
//   after a question, Undo... asks the program to go back to the saved layout (BandReset);
// - Commands: the categories of the bar's tools and the commands of the chosen one; a command dragged onto a
//   toolbar becomes a tool there;
// - Options: large icons and the icon size (small, medium, large).
// Closing it ends the customization. The toolbar name prompt (New..., Rename..., and the bar's
// "EXECUTE_BUTTON" 1020) is a small window-modal dialog that refuses an empty name and one already taken.
// The work itself is the customization's (CBarCustomization); the dialog only asks and shows. UI thread only.

#include "platform/text/String.h"

#include <QDialog>

#include <functional>

class CActiveBarControl;
class CBarBand;
class CBarCustomization;
class QCheckBox;
class QComboBox;
class QListWidget;

class CBarCustomizeDialog : public QDialog {
 public:
  CBarCustomizeDialog(CActiveBarControl* bar, CBarCustomization* customization, QWidget* owner);

  // Shows the bar's toolbars as they are now (after a toolbar was made, renamed, deleted, shown or hidden).
  void ShowToolbars();

  // Asks for a toolbar name under `title`, starting with `initial`; `taken` tells whether a name is in use.
  // `done` gets the accepted name. The prompt is open when this returns (window-modal, not blocking).
  static QDialog* AskToolbarName(QWidget* owner, const CString& title, const CString& initial,
                                 const std::function<CString(int, const char16_t*)>& text,
                                 const std::function<bool(const CString&)>& taken,
                                 const std::function<void(const CString&)>& done);

 private:
  QWidget* MakeToolbarsPage();
  QWidget* MakeCommandsPage();
  QWidget* MakeOptionsPage();
  void ShowCommands();
  CBarBand* ChosenToolbar() const;
  CString Text(int index, const char16_t* fallback) const;

  CActiveBarControl* m_bar;
  CBarCustomization* m_customization;
  QListWidget* m_toolbars = nullptr;
  QListWidget* m_categories = nullptr;
  QListWidget* m_commands = nullptr;
  QCheckBox* m_largeIcons = nullptr;
  QComboBox* m_iconSize = nullptr;
  bool m_filling = false;
};
