#pragma once
// A main frame for tests of the application object: a frame window with the layout-handling base (so its
// settings files, custom displays and file names are the real ones), a real bar control in its client area
// and one plain view, entered as view slot 0 of the application. It answers the frame services and
// records what the application asked of it: the services as lines "Name(arg, arg)" in `calls`, and the
// private frame messages it received (the logout event, display opened, logout exit, dialog command, session
// save, WM_COMMAND, the timers and registered messages) as lines in `messages`. Like the real frame, its
// zoom-change timer (1558) stops itself and reports the zoom, its delayed-start timer (1560) stops itself and
// enables the frame again, and a dialog command's text is freed.
//
//   FakeMainFrame frame(app);        // app.m_pMainWnd and app.m_views[0] are set
//   app.CreateViews(CCorvaneApp::kCreateListViews);
//   FakeMainFrame frame(app, [] { return new CCorvaneView; });   // slot 0 is the given view
//
// Destroying it takes it out of the application again. UI thread only.

#include "services/FrameServices.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/FrameWnd.h"

#include <functional>
#include <set>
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

  BOOL CheckSavingLayoutMutexUnLocked() override;
  void ReleaseSavingLayoutMutex(BOOL count) override;
  const CFont* GetDlgColorsAndFont(COLORREF& textColor, COLORREF& backColor) override;
  BOOL OpenDocumentFileHelper(const CString& path, int recordInHistory, int reportMissingFile, int applyAutoZoom,
                              int saveSession) override;

  void OnViewZoomReset() override { Record(u"OnViewZoomReset"); }
  void DeleteHighLightObjects() override { Record(u"DeleteHighLightObjects"); }
  void ScheduleDelayedStartDisplay() override;
  void UpdateBusbarColoringTools(BOOL notSystemDisplay, BOOL first, BOOL second) override;
  void SendBusbarColoringSettings() override { Record(u"SendBusbarColoringSettings"); }
  void LoadAutoZoomingVals() override { Record(u"LoadAutoZoomingVals"); }
  void SelectProcessDisplayComboboxFileName(const CString& file) override;
  CString ShowTheFileNameInInfoField(BOOL first, BOOL infoField) override;
  void SetNewDVPlayerFilePath(const CString& file, const CString& shownName) override;
  void AddHistoryNavItem(const CString& item) override;
  void BuildPicSpecificMenu(BOOL first, BOOL second, BOOL third, BOOL fourth, BOOL fifth, const CString& text) override;
  void CommonPartForEnablingDVplayerSpecificMIs(BOOL first, BOOL second, BOOL third) override;
  void UpdatePictureSpecificMenu(int skipWhileCustomizing) override {
    Record(CString::Formatted(u"UpdatePictureSpecificMenu(%d)", skipWhileCustomizing));
  }
  BOOL IsObjectContextMenuOpen() override { return objectContextMenuOpen; }
  BOOL objectContextMenuOpen = FALSE;
  void HideZoomAreaDialog() override { Record(u"HideZoomAreaDialog"); }
  void LocateLNIXObjectCmdLine(const CString& objectId, const CString& logicalName, const CString& index,
                               BOOL reportMissing) override;
  CString ShowTheListNameInInfoField(int viewKind, int templateId, BOOL infoField) override;
  void SetNewListView(const CString& macro, const CString& preconfiguration, const CString& shownName) override;
  void EnableBackandForwardButtons(BOOL enable) override;
  void CommonPartForCheckBackAndForwardEnablingAndDisabling() override {
    Record(u"CommonPartForCheckBackAndForwardEnablingAndDisabling");
  }
  void UpdateViewInfoFields(int kind, int first, int second, int third, int fourth) override;
  BOOL GetDlgSelectionColorAndFont(COLORREF& selection, CString& faceName, int& charSet, int& size) override;
  void UpdateAlarmInds(const std::vector<LONG>& handles, const std::vector<LONG>& values) override;
  int HandleListAndPicLLURArgs(const CString& text, int switchValue) override;
  void OnReportsTrends() override { Record(u"OnReportsTrends"); }
  void OnReportsMeasurementReports() override { Record(u"OnReportsMeasurementReports"); }
  void TrendsToPanMode(BOOL toggle) override { Record(u"TrendsToPanMode", toggle); }
  void TrendsToZoomMode(BOOL toggle) override { Record(u"TrendsToZoomMode", toggle); }
  void TrendsToSelectMode(BOOL toggle) override { Record(u"TrendsToSelectMode", toggle); }
  void TrendsToNoneMode(BOOL toggle) override { Record(u"TrendsToNoneMode", toggle); }
  void MeasReportsToPanMode(BOOL toggle) override { Record(u"MeasReportsToPanMode", toggle); }
  void MeasReportsToZoomMode(BOOL toggle) override { Record(u"MeasReportsToZoomMode", toggle); }
  void MeasReportsToSelectMode(BOOL toggle) override { Record(u"MeasReportsToSelectMode", toggle); }
  void MeasReportsToNoneMode(BOOL toggle) override { Record(u"MeasReportsToNoneMode", toggle); }
  int TrendsEnableUpdatingModeHelper(BOOL guard) override { return Record(u"TrendsEnableUpdatingModeHelper", guard); }
  int TrendsEnableFrozenModeHelper(BOOL guard) override { return Record(u"TrendsEnableFrozenModeHelper", guard); }
  int MeasReportsEnableUpdatingModeHelper(BOOL guard) override {
    return Record(u"MeasReportsEnableUpdatingModeHelper", guard);
  }
  int MeasReportsEnableFrozenModeHelper(BOOL guard) override {
    return Record(u"MeasReportsEnableFrozenModeHelper", guard);
  }
  void CheckActbarItem(LONG toolId, BOOL check) override;
  void EnableActbarItem(LONG toolId, BOOL enable, BOOL checkRights) override;
  BOOL IsActbarItemEnabled(LONG toolId) override { return enabledTools.count(toolId) ? TRUE : FALSE; }
  BOOL GetSessionWindowRect(RECT& rect, BOOL defaultWhenEmpty) override;
  CString GetCurrentArgsListForKEPL() override { return argumentBlock; }

  BOOL RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) override;
  // The language and country handed over last, and the frame commands run, by handler name.
  void SetFSMenuLanguage(const CString& language, const CString& country) override {
    menuLanguage = language;
    menuCountry = country;
  }
  void RunFrameCommand(FrameCommand command) override { ranFrameCommands.emplace_back(FrameCommandName(command)); }
  // The real restricted chooser and drop target, as the frame gives them; the chooser does not keep to a
  // picture folder here, but notes whether it was asked to.
  INT_PTR ShowSpecialFileDlg(const CString& folder, int mode, const CString& title, const CString& fileName,
                             const CString& filter, BOOL pictureFolderOnly, CWnd* owner, CString& path) override;
  std::vector<BOOL> pictureFolderOnlyAsked;
  void CloseSpecialFileDlg() override;
  CString GetAllFilesFilter() override;
  std::unique_ptr<COleDropTarget> RegisterEditDropTarget(CWnd& dialog) override;
  CString menuLanguage;
  CString menuCountry;
  std::vector<CString> ranFrameCommands;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The lines recorded since the last Clear.
  std::vector<CString> calls;
  std::vector<CString> messages;
  void Clear() {
    calls.clear();
    messages.clear();
  }

  // "check" and "release" in the order the layout mutex was asked for.
  std::vector<CString> layoutMutexCalls;
  std::vector<CString> openedDisplays;
  COLORREF textColor = 0x00112233;
  COLORREF backColor = 0x00445566;
  // What the frame answers.
  COLORREF selectionColor = 0x00778899;
  CString fontFace = u"Tahoma";
  int fontCharSet = 0;
  int fontSize = 8;
  CString shownName = u"Shown name";
  std::set<LONG> enabledTools;
  RECT sessionRect{100, 50, 900, 650};
  CString argumentBlock;

 private:
  int Record(const char16_t* name, int value);
  void Record(const char16_t* name) { calls.emplace_back(CString(name) + u"()"); }
  void Record(const CString& line) { calls.push_back(line); }

  CCorvaneApp& m_app;
  CIniFileHandle m_ini;
  CView* m_processDisplayView = nullptr;
};

}  // namespace testenv
