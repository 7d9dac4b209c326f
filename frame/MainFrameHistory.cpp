// CMainFrame: the view history's frame side: what the history asks of the frame (files, opening displays and
// lists, message boxes, names and rights of the views, the Back and Forward tools), the members that record
// shown displays and list views, the Back and Forward commands and the caption refreshes.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "frame/ViewHistoryTools.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

CString FileNameOf(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Mid(slash + 1);
}

// The first word of a list key and the rest (the preconfiguration), both trimmed.
void SplitListKey(const CString& key, CString& macro, CString& preconfiguration) {
  CString text(key);
  text.Trim();
  const int blank = text.Find(u' ');
  macro = blank < 0 ? text : text.Left(blank);
  preconfiguration = blank < 0 ? CString() : text.Mid(blank + 1);
  preconfiguration.Trim();
}

CString JoinListKey(const CString& macro, const CString& preconfiguration) {
  return preconfiguration.IsEmpty() ? macro : macro + u" " + preconfiguration;
}

}  // namespace

// ---- what the history asks of the frame ----

class CMainFrame::HistoryHost : public CViewHistory::Host {
 public:
  explicit HistoryHost(CMainFrame& frame) : m_frame(frame) {}

  BOOL HistoryFileExists(const CString& path) override {
    return !path.IsEmpty() && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
  }
  void ShowHistoryMessage(const CString& text, UINT type) override { m_frame.DoMessageBox(text, MB_OK | type); }
  void OpenHistoryDisplay(const CString& path, BOOL record) override {
    m_frame.OpenDocumentFileHelper(path, record ? 1 : 0, 0, 1, 1);
  }
  void OpenHistoryListView(const CString& key) override { m_frame.HandleListAndPicLLURArgs(key, 1); }
  CString GetStartDisplay() override { return m_frame.GetIniFileHandling().SetDefaultStartingPictureName(); }
  CString GetDefaultLogoFile() override { return m_frame.GetFilePathGen().GetDefaultLogoPictureFile(); }
  int GetViewDisplayNameSetting() override { return m_frame.m_iViewDisplayName; }

  void EnableHistoryMenuItem(BOOL forward, BOOL enable) override {
    CViewHistoryTools tools(&m_frame);
    if (forward) {
      tools.EnableForwardTools(enable);
    } else {
      tools.EnableBackTools(enable);
    }
  }
  void UpdateHistoryToolStates() override { m_frame.CommonPartForCheckBackAndForwardEnablingAndDisabling(); }
  void RefreshHistoryCaptions(BOOL setEnabled) override { m_frame.SetBackAndForwardCaptions(setEnabled); }
  void RecalcHistoryLayout() override { CViewHistoryTools(&m_frame).RecalcLayout(); }

  CString GetCurrentViewKey() override {
    if (IsProcessDisplayCurrent()) return GetShownDisplayFile();
    CString macro, preconfiguration;
    CurrentList(macro, preconfiguration);
    return JoinListKey(macro, preconfiguration);
  }

  CString NormalizeListKey(const CString& key) override {
    CString macro, preconfiguration;
    SplitListKey(key, macro, preconfiguration);
    if (!IsListKeyword(macro)) return key;
    return JoinListKey(macro, preconfiguration);
  }

  CString GetDefaultCaption(const CString& key) override {
    if (CViewHistory::IsDisplayKey(key)) {
      CString caption = m_frame.GetProcessDisplayDefs().CheckCurrentPictureViewName(key);
      if (caption.IsEmpty()) caption = FileNameOf(key).MakeUpper();
      return caption;
    }
    CString macro, preconfiguration;
    SplitListKey(key, macro, preconfiguration);
    CString caption = m_frame.GetListDisplayDefs().CheckCurrentListDisplayViewName(macro, preconfiguration, -1);
    if (!caption.IsEmpty()) return caption;
    CString unused;
    CViewHistory::MakeListViewArrayItems(macro, preconfiguration, CString(), m_frame.m_iViewDisplayName, unused,
                                         caption);
    return caption;
  }

  BOOL MayOpenHistoryEntry(CString& name, LONG& currentLevel, LONG& requiredLevel) override {
    CString group;
    int current = -1;
    int required = -1;
    BOOL allowed = TRUE;
    if (!IsProcessDisplayCurrent()) {
      CString macro, preconfiguration;
      CurrentList(macro, preconfiguration);
      if (name.IsEmpty()) name = JoinListKey(macro, preconfiguration);
      allowed = m_frame.GetListDisplayDefs().GetListDisplayCanOpen(group, current, required, macro,
                                                                   preconfiguration, TRUE);
    } else {
      if (name.IsEmpty()) name = GetShownDisplayFile();
      // Nothing shown: nothing to refuse.
      if (name.IsEmpty()) return TRUE;
      allowed = m_frame.GetProcessDisplayDefs().GetPgDisplayCanOpenPicture(group, current, required, name);
    }
    currentLevel = current;
    requiredLevel = required;
    return allowed;
  }

  std::vector<CString> GetApplicationToolbarFiles() override {
    return m_frame.GetActbarUtils().GetApplicationToolbarFiles();
  }
  BOOL IsProcessDisplayCurrent() override {
    CAppServices* app = GetAppServices();
    return !app || app->m_viewKind <= 0;
  }
  CString GetShownDisplayFile() override {
    CAppServices* app = GetAppServices();
    return app ? app->GetLoadedViewFile() : CString();
  }
  BOOL IsMissingOrHidden(const CString& file) override {
    if (file.IsEmpty()) return TRUE;
    const DWORD attributes = GetFileAttributes(file);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  }
  BOOL IsStartupOrLogoDisplay(const CString& file) override {
    const CString name = FileNameOf(file);
    return name.CompareNoCase(u"startup.v") == 0 || name.CompareNoCase(u"logo.v") == 0;
  }

 private:
  static BOOL IsListKeyword(const CString& word) {
    CAppServices* app = GetAppServices();
    if (!app || word.IsEmpty()) return FALSE;
    int viewKind = -1;
    int alarmTemplate = -1;
    app->CheckIfOneOfTheListViews(word, viewKind, alarmTemplate);
    return viewKind > 0;
  }
  void CurrentList(CString& macro, CString& preconfiguration) {
    macro = m_frame.GetCommonUtils().GetDisplayMacroName(-1, -1);
    int templateOrMode = -1;
    preconfiguration = m_frame.GetListDisplayDefs().GetCurrentDisplayArgs(templateOrMode, -1, FALSE);
  }

  CMainFrame& m_frame;
};

void CMainFrame::HistoryHostDeleter::operator()(HistoryHost* host) const { delete host; }

CViewHistory::Host& CMainFrame::GetHistoryHost() {
  if (!m_historyHost) m_historyHost.reset(new HistoryHost(*this));
  return *m_historyHost;
}

// ---- recording ----

void CMainFrame::SetNewDVPlayerFilePath(const CString& file, const CString& shownName) {
  m_viewHistory.SetNewDVPlayerFilePath(file, shownName, GetHistoryHost());
}

void CMainFrame::SetNewListView(const CString& macro, const CString& preconfiguration, const CString& shownName) {
  m_viewHistory.SetNewListView(macro, preconfiguration, shownName, GetHistoryHost());
}

void CMainFrame::AddHistoryNavItem(const CString& item) { m_actbarUtils.AddHistoryNavItem(item); }

// ---- navigation ----

void CMainFrame::OnMainBack() { m_viewHistory.OnMainBack(GetHistoryHost()); }

void CMainFrame::OnMainForward() { m_viewHistory.OnMainForward(GetHistoryHost()); }

// ---- the Back and Forward tools ----

void CMainFrame::SetBackAndForwardCaptions(BOOL setEnabled) {
  CViewHistoryTools(this).SetBackAndForwardCaptions(m_viewHistory, setEnabled);
}

void CMainFrame::CommonPartForCheckBackAndForwardEnablingAndDisabling() {
  CViewHistoryTools(this).CommonPartForCheckBackAndForwardEnablingAndDisabling(m_viewHistory);
}

void CMainFrame::EnableBackandForwardButtons(BOOL enable) { CViewHistoryTools(this).EnableBackandForwardButtons(enable); }

// ---- captions and rights ----

BOOL CMainFrame::UpdateViewArrInfo(const CString& title, const CString& displayName) {
  return m_viewHistory.UpdateViewArrInfo(title, displayName, GetHistoryHost());
}

void CMainFrame::InitViewInfoVals() {
  m_viewHistory.InitViewInfoVals(GetHistoryHost());
}

void CMainFrame::CheckAuthLevelVal(const CString& level) {
  m_viewHistory.CheckAuthLevelVal(level, GetHistoryHost());
}

void CMainFrame::SynhronizeAppToolbarWithHistory() { m_viewHistory.SynhronizeAppToolbarWithHistory(GetHistoryHost()); }
