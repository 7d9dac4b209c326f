#pragma once
// CBarCustomization: the bar control's customization mode and its own popup menus.
//
// - Customization mode: begun by the bar's method 90 with 0 or no argument (or the "Customize..." item of
//   the bar's own customize popup) and ended by putting 1 into property 327, by method 90 with 1 (or that
//   item again) or by closing the customize dialog; each raises its event (CustomizationBegin 257,
//   CustomizationEnd 256 with whether the user changed the bar through the bar's own customizing: icon
//   pastes, styles, toolbar switches, moves, toolbars made, renamed or deleted, tools added) once per change.
//   Method 90 and the popup item also open the modeless customize dialog (CBarCustomizeDialog). While
//   customizing, a click on a tool runs no command: it selects the tool (CustomizeToolClick 329). Pasting an
//   icon raises CustomizeIconPaste (400) with the tool.
// - The dialog's work, while customizing: a new toolbar (NewToolbar 77, then CustomizeToolbarCreated 403),
//   a toolbar renamed (CustomizeToolbarRenamed 401) or deleted (CustomizeToolbarDeleted 402, after it left
//   the bar), a toolbar's undo (BandReset 76 with its name: the program goes back to the saved layout), a
//   command dropped on a toolbar (CustomizeToolAdded 391 with the new tool and the toolbar), large icons
//   (CustomizeLargeIconChange 390 with a return value the program sets to take the change over) and the
//   icon size (CustomizeIconSizeChange 399).
// - The own popups are made afresh at every opening, so whatever the program added to or removed from the
//   last one is gone: "popEditTool" (the tool popup of customization mode, for the tool right-clicked),
//   "SysCustomize" (a right click on the bar outside customization: one check item per listed toolbar and
//   "Customize..."), "popupMoreTools" (a toolbar's "more tools" button) with its sub-menu
//   "DDpopupAllToolsDD" (the toolbar's tools, checked while visible). They never belong to the bar's
//   bands, so layouts, finders and running indexes never see them.
// - Opening one raises BandOpen (81) with the band before anything shows; the program may fill it, empty it
//   or make it invisible. A band left invisible or without a visible item is not shown, and BandClose (82)
//   follows at once; otherwise BandClose comes when the menu closes.
// - The bar's own items act in the bar: copy and paste of the chosen tool's icon (picture 0), the four
//   styles (tool property 27: 0 default, 1 text only, 2 image only, 3 image and text), the toolbar switches
//   of "SysCustomize" and the tool switches of "DDpopupAllToolsDD". Every other item of these popups
//   (reset, delete, the program's own items) is reported as a tool click.
// UI thread only.

#include "platform/com/OleVariant.h"
#include "platform/text/String.h"
#include "substitutes/bar/BarCustomizeDialog.h"

#include <QImage>
#include <QPoint>
#include <QPointer>

#include <map>

class CActiveBarControl;
class CBarBand;
class CBarTool;
class QDialog;

class CBarCustomization {
 public:
  // What a command dragged from the customize dialog carries: the bar's tool id in decimal.
  static constexpr const char* kToolMimeType = "application/x-corvane-bar-tool";
  static constexpr const char16_t* kEditToolPopup = u"popEditTool";
  static constexpr const char16_t* kSysCustomize = u"SysCustomize";
  static constexpr const char16_t* kMoreTools = u"popupMoreTools";
  static constexpr const char16_t* kAllTools = u"DDpopupAllToolsDD";

  explicit CBarCustomization(CActiveBarControl* bar);
  ~CBarCustomization();
  CBarCustomization(const CBarCustomization&) = delete;
  CBarCustomization& operator=(const CBarCustomization&) = delete;

  bool IsCustomizing() const { return m_customizing; }
  // With dialog the customize dialog opens too (once the program let the customization go on).
  void Begin(bool dialog = false);
  void End();
  // The customize dialog while it is open (borrowed; null when none).
  QDialog* Dialog() const;
  // A button of the customize dialog pressed by the program ("EXECUTE_BUTTON"): 1020 asks for a new
  // toolbar's name. Nothing outside customization.
  void ExecuteButton(LONG button);

  // The customize dialog's work (each nothing outside customization). The name prompts are open when the
  // functions return (null when none opened).
  QDialog* AskNewToolbar();
  QDialog* AskRenameToolbar(CBarBand* toolbar);
  // A toolbar of that name, shown and listed, at the end of the bands; null when the name is taken.
  CBarBand* NewToolbar(const CString& name);
  void ShowToolbar(const CString& name, bool shown);
  void DeleteToolbar(const CString& name);
  void UndoToolbar(const CString& name);
  // A copy of the bar's tool `toolId` put into `toolbar` at `position` (the end when outside); false when the
  // bar has no such tool.
  bool AddTool(CBarBand* toolbar, LONG toolId, int position);
  bool LargeIcons() const;
  void SetLargeIcons(bool large);
  // The icon size class (property 398): 0 small, 1 medium, 2 large.
  int IconSizeClass() const;
  void SetIconSizeClass(int sizeClass);
  // A tool selected by a click while customizing: CustomizeToolClick (329) with the tool.
  void SelectTool(CBarTool* tool);
  // Marks the running customization as one that changed the bar.
  void NoteUserChange() {
    if (m_customizing) m_userChanged = true;
  }

  // A right click on a band's tool while customizing: raises CustomizeToolClick (329) with the tool, then
  // opens "popEditTool" for it at `at` (screen pixels). Returns the band when it is shown; null outside
  // customization or when it is not shown.
  CBarBand* OpenEditToolPopup(CBarTool* tool, const QPoint& at);
  // A right click on the bar outside customization.
  CBarBand* OpenSysCustomize(const QPoint& at);
  // The "more tools" button of a toolbar band.
  CBarBand* OpenMoreTools(CBarBand* toolbar, const QPoint& at);

  // The own popup of that name made last (borrowed); null when none.
  CBarBand* FindPopup(const CString& name) const;
  // The tool "popEditTool" was opened for (borrowed); null when none.
  CBarTool* ChosenTool() const { return m_chosen; }
  // A click on a tool of an own popup: true when the bar acted on it itself (no tool-click event then).
  bool HandleClick(CBarTool* tool);
  // Whether the tool is an item of one of the own popups made last (the bar's or one the program added).
  bool IsInOwnPopup(const CBarTool* tool) const;

 private:
  CBarBand* Open(CBarBand* band, const QPoint& at);
  CBarBand* Remember(const CString& name, CBarBand* band);
  CBarBand* MakeEditToolPopup();
  CBarBand* MakeSysCustomize();
  CBarBand* MakeMoreTools(CBarBand* toolbar);
  CBarBand* MakeAllTools(CBarBand* toolbar);
  // Adds one of the bar's own items (a switch of `target` when given) to the band.
  CBarTool* AddOwnItem(CBarBand* band, const CString& name, const CString& caption, LONG controlType,
                       CBarTool* target = nullptr);
  CString OwnText(int index, const char16_t* fallback) const;
  // Lets go of the own items of the popup of that name.
  void ForgetItems(const CString& popup);
  void SetChosen(CBarTool* tool);

  void OpenDialog();
  void CloseDialog();

  CActiveBarControl* m_bar;
  // A band name or toolbar caption already in use (letter case ignored), other than `except`'s own.
  bool ToolbarNameTaken(const CString& name, const CBarBand* except) const;
  QWidget* PromptOwner() const;
  // The bar changed: it shows the change and the dialog lists it.
  void AfterToolbarChange();

  bool m_customizing = false;
  bool m_userChanged = false;
  QPointer<CBarCustomizeDialog> m_dialog;
  // The own popups made last, by name (one reference each).
  std::map<CString, CBarBand*> m_popups;
  // The bar's own items of the popups made last (one reference each, also when the program took them out
  // of their popup), with the toolbar or the tool (one reference) they switch where they switch one.
  struct OwnItem {
    CString popup;
    CString toolbar;
    CBarTool* target = nullptr;
  };
  std::map<CBarTool*, OwnItem> m_ownItems;
  CBarTool* m_chosen = nullptr;
  // The normal-state picture of the tool the icon was copied from, with its kind.
  QImage m_iconClipboard;
  short m_iconClipboardType = 0;
};
