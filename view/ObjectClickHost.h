#pragma once
// CObjectClickHost: what the process display view's object clicks, tool launcher, context menu and zoom
// and pan modes ask of the main frame. The view keeps one; CMainFrameClickHost (the default) reaches the
// real frame, a test may put in one that records. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"
#include "view/AttributePair.h"

#include <vector>

class CFSMenu;
struct IDispatch;

class CObjectClickHost {
 public:
  virtual ~CObjectClickHost() = default;

  // The main frame exists.
  virtual BOOL HasFrame() = 0;
  // The notifications "PD_OBJECT_CLICKED" and "PD_DIALOG_OPENED" to the base system (screen coordinates).
  virtual void ReportObjectClicked(LONG x, LONG y, const CString& extendedName, const CString& objectName,
                                   const CString& objectType, const CString& opcItemId) = 0;
  virtual void ReportDialogOpened(LONG x, LONG y, const CString& keyName, const CString& keyValue) = 0;
  // Runs a custom command of a display object (kind 1 display ... 7 bar tool) through the frame's executor;
  // the text carries no kind tag. With `fromObjectClick` the frame knows the display opens from a click.
  virtual void ExecuteTextCmd(int kind, const CString& text, const ObjectCommandContext& context,
                              BOOL fromObjectClick) = 0;
  // Opens the picture of a "ChangePictureOnClick" text and zooms to its coordinates.
  virtual void HandlePicAndZoomCoordsOpening(const CString& text) = 0;
  virtual void ShowLoginDialog() = 0;
  // The frame's Back command (posted).
  virtual void GoBack() = 0;
  // The frame's zoom-in and zoom-out commands (one step about the visible centre).
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  // The frame's picture-specific menu as a popup for the loaded display.
  virtual void ShowPicSpecificMenu() = 0;
  // Rebuilds the picture-specific menu when a rebuild is pending (not while the bar uses the menu).
  virtual void UpdatePictureSpecificMenu() = 0;

  // The start arguments of a tool or menu item, each in double quotes (an empty application name: the
  // login handler's).
  virtual std::vector<CString> GetArgsForMenusVec(const CString& applicationName,
                                                  const ObjectCommandContext& context) = 0;
  virtual CString GetArgsForMenus(const CString& applicationName, const ObjectCommandContext& context) = 0;

  // The frame's directory-tree menu (null without one), its flags and settings.
  virtual CFSMenu* GetFSMenu() = 0;
  virtual BOOL IsObjectContextMenuOpen() = 0;
  virtual void SetObjectContextMenuOpen(BOOL open) = 0;
  virtual void SetMenuHoldsObjectItems(BOOL holds) = 0;
  virtual int GetMenuLanguageFolderMode() = 0;
  virtual BOOL GetHideEmptyMenus() = 0;
  // Pops the filled menu up (modal); `allowSmallMenu` FALSE suppresses a menu of separators and labels.
  virtual void ShowMenu(CFSMenu& menu, POINT at, BOOL allowSmallMenu) = 0;
  // The distribution-management package of the kind is installed; its network-editor items for the type.
  virtual BOOL IsLumenPackageInstalled(int kind) = 0;
  virtual void AddNetworkEditorMenuItems(CFSMenu& menu, const CString& applicationName, const CString& opcItemId,
                                         int firstId, POINT at, DWORD typeFlag) = 0;
  // Lets the bar lay itself out again.
  virtual void RecalcBarLayout() = 0;

  // The tool-dialog values of the settings (section CONTROL).
  virtual void GetControlDialogValues(int& timeOut, int& offsetX, int& offsetY) = 0;
  // The bar's font object (a new reference, null when none) and fore colour.
  virtual IDispatch* GetBarFont(COLORREF& foreColor) = 0;
  // The main window's handle.
  virtual HWND GetMainWindow() = 0;
};

// The host over the application's main frame: the real CMainFrame where there is one, the layout-handling
// base (menu and bar) of any other main window.
class CMainFrameClickHost : public CObjectClickHost {
 public:
  BOOL HasFrame() override;
  void ReportObjectClicked(LONG x, LONG y, const CString& extendedName, const CString& objectName,
                           const CString& objectType, const CString& opcItemId) override;
  void ReportDialogOpened(LONG x, LONG y, const CString& keyName, const CString& keyValue) override;
  void ExecuteTextCmd(int kind, const CString& text, const ObjectCommandContext& context,
                      BOOL fromObjectClick) override;
  void HandlePicAndZoomCoordsOpening(const CString& text) override;
  void ShowLoginDialog() override;
  void GoBack() override;
  void ZoomIn() override;
  void ZoomOut() override;
  void ShowPicSpecificMenu() override;
  void UpdatePictureSpecificMenu() override;
  std::vector<CString> GetArgsForMenusVec(const CString& applicationName,
                                          const ObjectCommandContext& context) override;
  CString GetArgsForMenus(const CString& applicationName, const ObjectCommandContext& context) override;
  CFSMenu* GetFSMenu() override;
  BOOL IsObjectContextMenuOpen() override;
  void SetObjectContextMenuOpen(BOOL open) override;
  void SetMenuHoldsObjectItems(BOOL holds) override;
  int GetMenuLanguageFolderMode() override;
  BOOL GetHideEmptyMenus() override;
  void ShowMenu(CFSMenu& menu, POINT at, BOOL allowSmallMenu) override;
  BOOL IsLumenPackageInstalled(int kind) override;
  void AddNetworkEditorMenuItems(CFSMenu& menu, const CString& applicationName, const CString& opcItemId, int firstId,
                                 POINT at, DWORD typeFlag) override;
  void RecalcBarLayout() override;
  void GetControlDialogValues(int& timeOut, int& offsetX, int& offsetY) override;
  IDispatch* GetBarFont(COLORREF& foreColor) override;
  HWND GetMainWindow() override;

 protected:
  // Flags kept here for a main window that is not the real frame.
  BOOL m_contextMenuOpen = FALSE;
  BOOL m_holdsObjectItems = FALSE;
};
