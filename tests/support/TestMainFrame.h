#pragma once
// The program's main frame for tests of the login and the automatic logout: a real CMainFrame window with a
// plain view as view slot 0 of the application, an INI access object of its own and the default layout in
// its bar (written from the built-in layout into `defaultLayoutFile`). It routes the messages the frame's
// dispatch would route to the automatic logout (timer 1554, the session tick, the notice's WM_USER+55) and
// records the registered messages that reach it (broadcasts of this and other processes).
//
//   testenv::TestMainFrame frame(app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
//   frame.ReceivedNames();   // "SkylUserLogsIn", ... in arrival order (after PumpMessages)
//
// Destroying it takes it out of the application again. UI thread only.

#include "StandInLog.h"

#include <functional>
#include <vector>

class CCorvaneApp;
class CView;

namespace testenv {

class TestMainFrame : public StandInLog<CMainFrame> {
 public:
  // `newView` makes the view of slot 0 (a plain view when none is given).
  TestMainFrame(CCorvaneApp& app, const CString& defaultLayoutFile, std::function<CView*()> newView = nullptr);
  ~TestMainFrame() override;

  // A new instance would be the test program itself: the start is only recorded (its options).
  void OnMainNewwindowHelper(BOOL, const CString& options, const CString&) override { newWindows.push_back(options); }
  std::vector<CString> newWindows;

  // The registered messages received so far, by name (names registered through RegisterWindowMessage in
  // this process; others as their number), and the window parameters they came with.
  struct Received {
    CString name;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Received> received;
  std::vector<CString> ReceivedNames() const;
  // Names this frame can tell apart.
  static const std::vector<CString>& KnownMessageNames();

  // Whether the display's auto zoom was to be applied, as each opening found it when it asked for it.
  using StandInLog<CMainFrame>::LoadAutoZoomingVals;
  void LoadAutoZoomingVals() override {
    autoZoomAsked.push_back(GetAutoZoomLoader().m_bApplyAutoZoom);
    CMainFrame::LoadAutoZoomingVals();
  }
  std::vector<BOOL> autoZoomAsked;

  void OnTimer(UINT_PTR id);
  // Only the frame window and its view: the test runs the layout sequence itself, with its own files.
  int OnCreate(LPCREATESTRUCT cs) { return CFrameWnd::OnCreate(cs); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  CCorvaneApp& m_app;
  CView* m_view = nullptr;
};

}  // namespace testenv
