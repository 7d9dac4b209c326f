#pragma once
// A main frame for tests of the application object: a frame window with the layout-handling base (so its
// settings files, custom displays and file names are the real ones), a real bar control in its client area
// and one plain view, entered as view slot 0 of the application. It answers the frame services and
// records what the application asked of it.
//
//   FakeMainFrame frame(app);        // app.m_pMainWnd and app.m_views[0] are set
//   app.CreateViews(CCorvaneApp::kCreateListViews);
//   FakeMainFrame frame(app, [] { return new CCorvaneView; });   // slot 0 is the given view
//
// Destroying it takes it out of the application again. UI thread only.

#include "app/FrameServices.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/FrameWnd.h"

#include <functional>
#include <vector>

class CCorvaneApp;
class CView;

namespace testenv {

class FakeMainFrame : public CFrameWnd, public CLayoutHandling, public CFrameServices {
 public:
  // `newView` makes the view of slot 0 (a plain view without it).
  explicit FakeMainFrame(CCorvaneApp& app, std::function<CView*()> newView = {});
  ~FakeMainFrame() override;

  CView* ProcessDisplayView() const { return m_processDisplayView; }
  CActiveBar3& Bar() { return m_actBar; }

  CGenericDisplay& GetGenericDisplay() override { return CLayoutHandling::GetGenericDisplay(); }
  CFilePathGen& GetFilePathGen() override { return CLayoutHandling::GetFilePathGen(); }
  BOOL CheckSavingLayoutMutexUnLocked() override;
  void ReleaseSavingLayoutMutex(BOOL count) override;
  const CFont* GetDlgColorsAndFont(COLORREF& textColor, COLORREF& backColor) override;
  BOOL OpenDocumentFileHelper(const CString& path, int recordInHistory, int reportMissingFile, int applyAutoZoom,
                              int saveSession) override;

  // "check" and "release" in the order the layout mutex was asked for.
  std::vector<CString> layoutMutexCalls;
  std::vector<CString> openedDisplays;
  COLORREF textColor = 0x00112233;
  COLORREF backColor = 0x00445566;

 private:
  CCorvaneApp& m_app;
  CIniFileHandle m_ini;
  CView* m_processDisplayView = nullptr;
};

}  // namespace testenv
