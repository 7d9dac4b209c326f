#pragma once
// CStartFrame: the workplace's start window: the bar control with the default layout (menu bar, toolbars,
// status bar) around one view with the process display control. The bar places itself along the top and
// bottom edges of the client area and gives the view the space between. The bar and its layout files are
// the bar-layout base's (CActBarHelper): the default layout file of the installation's configuration
// folder is written from the built-in layout when missing and loaded. UI thread only.

#include "commandbar/ActBarHelper.h"
#include "platform/ui/FrameWnd.h"

class CStartView;

class CStartFrame : public CFrameWnd {
 public:
  CStartFrame() = default;
  ~CStartFrame() override = default;

  // Creates the hidden window titled `title`, its view with the display control and the bar. FALSE with the
  // reason in `error` when a part cannot be created; the window is destroyed again then.
  BOOL CreateWorkplace(const CString& title, CString* error);
  CStartView* GetStartView() const;
  CActiveBar3& GetBar() { return *m_barHelper.GetActBarPtr(); }
  CActBarHelper& GetBarHelper() { return m_barHelper; }
  // Places bar and view for the window's current size at once (the bar otherwise does it a moment later);
  // a display loaded afterwards fits the view it is shown in.
  void LayOutBar();

 protected:
  // The client area leaves its children's placement to the bar (a plain widget, no automatic layout).
  QWidget* CreateWidgetForCreate(QWidget* parentWidget) override;
  // The bar's window has no parent window (it lives in the client area's widget), so it goes here.
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateBar(CString* error);
  // Turns string-table ids in band and tool captions and tooltips into texts; ids without a text keep
  // their number.
  void LocalizeBar();

  CActBarHelper m_barHelper;
};
