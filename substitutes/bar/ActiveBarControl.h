#pragma once
// CActiveBarControl: the bar control substitute's automation object. It holds the bands (menu bar, popup
// menus, toolbars, status bar) and the bar's collection of every tool, keeps every bar property its users
// put, loads and saves its layout, changes and menu-usage files (CBarLayoutFile, written atomically),
// renders through its window (CBarWidget) and raises its events on one connection point (answered for the
// bar's event interface and for IID_IDispatch). Every failure of a member is a dispatch exception with a
// description. UI thread only.

#include "platform/com/DispatchObject.h"

#include <QFont>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CBarBand;
class CBarCustomization;
class CBarBandCollection;
class CBarLayoutFile;
class CBarTool;
class CBarToolCollection;
class CBarWidget;
class QWidget;

class CActiveBarControl : public CDispatchObject {
 public:
  // A new bar with one reference and no window.
  static CActiveBarControl* Create();
  // Creates the bar's window under `parent` (once); the bar owns nothing of it but a guarded pointer.
  CBarWidget* CreateWidget(QWidget* parent);
  // The window, rendered with the bar's current content (a redraw asked for by refreshing single tools is
  // done now when it is still pending).
  CBarWidget* Widget() const;

  CBarBandCollection* Bands() const { return m_bands; }  // borrowed
  CBarToolCollection* Tools() const { return m_tools; }  // borrowed
  const std::map<LONG, LONG>& MenuUsage() const { return m_usage; }
  // The bar's own user-interface texts as the program gave them (method 128), by index 0 to 58.
  const std::map<LONG, CString>& OwnTexts() const { return m_texts; }
  // The colour the program gave the tool of that id (property 417, 0x00BBGGRR); 0 when it gave none.
  ULONG ToolColour(LONG toolId) const {
    const auto found = m_indexedColours.find(toolId);
    return found == m_indexedColours.end() ? 0 : found->second;
  }
  // One of the bar's own stored properties (the customize dialog's options keep theirs there).
  COleVariant OwnProperty(DISPID id) const { return GetStored(id); }
  void PutOwnProperty(DISPID id, const COleVariant& value) { SetStored(id, value); }
  // The version text the bar reports (290); tests pretend other installed versions with it.
  void SetVersionText(const CString& version) { m_version = version; }
  LONG ClientAreaHandle() const;
  // The font the bar draws with (property -512): its menu bar, toolbars, status bar and popups, and their rows.
  QFont Font() const;
  // The font a bar has before any is given (9 pt).
  static QFont DefaultFont();
  // The side of the toolbar pictures in pixels (property 398: size class 0, 1, 2 for 16, 24, 32 pixels, or the
  // side itself; 16 when it holds no usable value).
  int IconSide() const;

  // Layout files by program path (drive-letter text) or native path. Throw COleDispatchException with the
  // reason on failure; a failed load leaves the bar as it was.
  void LoadLayout(const CString& path);
  void LoadLayoutData(const QByteArray& data);
  void SaveLayout(const CString& path) const;
  void LoadChanges(const CString& path);
  void SaveChanges(const CString& path) const;
  void LoadMenuUsage(const CString& path);
  void SaveMenuUsage(const CString& path) const;

  // Customization mode and the bar's own popups.
  CBarCustomization& Customization() { return *m_customization; }
  // A band the window may open as a menu: one of the bar's bands, else one of its own popups (borrowed).
  CBarBand* FindMenuBand(const CString& name) const;
  // One of the bar's own texts (method 128); empty when the program gave none.
  CString OwnText(int index) const;
  // Raises an event of the bar's event interface.
  void RaiseEvent(DISPID event, const std::vector<COleVariant>& args);
  // Shows the content when it changed since the window last showed it (CBarWidget::Refresh).
  void Relayout();

  // The window reports what the user does; each raises the matching event. A click while customizing
  // runs no command (the bar's own popups excepted).
  void OnToolClicked(CBarTool* tool);
  void OnBandOpened(CBarBand* band);
  void OnBandClosed(CBarBand* band);
  // The pointer is over a menu item (MenuItemEnter 129); the item it was over before, if another, is left
  // first (MenuItemExit 130), and the last one right after its menu closed (BandClose 82).
  void OnMenuItemEnter(CBarTool* tool);
  void OnComboSelChange(CBarTool* tool);
  // A text or combo tool took the keyboard (ToolGotFocus 85) or lost it (ToolLostFocus 86).
  void OnToolFocus(CBarTool* tool, bool gained);
  // What the user typed in a text tool becomes its text (100), and that of every instance of the tool.
  void OnToolTyped(CBarTool* tool, const CString& text);
  // A combo tool's list is about to drop down (ComboDrop 78: the program may fill it) and closed again
  // (ToolComboClose 359).
  void OnComboOpening(CBarTool* tool);
  void OnComboClosed(CBarTool* tool);
  // A drop-down tool (a button with a menu of its own) opened or closed its menu (ToolOpen 412, ToolClose 413).
  void OnToolOpen(CBarTool* tool);
  void OnToolClose(CBarTool* tool);
  // The pointer entered or left a tool of a toolbar, the menu bar or the status bar (MouseEnter 122,
  // MouseExit 123).
  void OnMouseEnter(CBarTool* tool);
  void OnMouseExit(CBarTool* tool);
  // A key went down or up in one of the bar's boxes (KeyDown -602, KeyUp -604): virtual-key code and shift
  // state (1 Shift, 2 Ctrl, 4 Alt).
  void OnKey(bool down, short key, short shift);
  // A file dropped on the bar (FileDrop 223): the band under the drop point (null outside every band) and the
  // file as a program path.
  void OnFileDrop(CBarBand* band, const CString& path);
  // A toolbar moved to `position` among the bar's bands (its place in the rendering); raises BandMove (87).
  // A band whose placement bits are all clear (a locked toolbar) does not move.
  void MoveBand(CBarBand* band, int position);

  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

 protected:
  CActiveBarControl();
  ~CActiveBarControl() override;

 private:
  void AddMembers();
  void AddLayoutMembers();
  void AddWindowMembers();
  void FireWithObjects(DISPID event, IDispatch* first, IDispatch* second = nullptr, bool two = false);
  // Raises MenuItemExit for the item the pointer was last over, when there is one.
  void LeaveMenuItem();
  void ForEachCopy(CBarTool* source, const std::function<void(CBarTool*)>& visit);
  void ApplyToolEverywhere(CBarTool* source);
  void RefreshTool(CBarTool* tool);
  void ShowBandPopup(CBarBand* band);
  // Redrawing single tools (341) and carrying a tool to its instances (407) render once, when the program
  // next returns to its event loop (or looks at the window): a pass over hundreds of tools renders once.
  void RelayoutSoon();
  void TakeContent(CBarLayoutFile& file);
  std::map<DISPID, COleVariant> SavedProperties() const;

  CBarBandCollection* m_bands;
  CBarToolCollection* m_tools;
  std::map<LONG, LONG> m_usage;
  std::map<LONG, CString> m_texts;
  std::map<LONG, ULONG> m_indexedColours;
  std::map<LONG, COleVariant> m_fontsBySize;
  CString m_version;
  // The content generation the window rendered last.
  unsigned long long m_renderedGeneration = ~0ull;
  QPointer<CBarWidget> m_widget;
  std::unique_ptr<CBarCustomization> m_customization;
  bool m_relayoutPending = false;
  // The menu item under the pointer, until MenuItemExit (130) was raised for it (one reference).
  CBarTool* m_enteredItem = nullptr;
};
