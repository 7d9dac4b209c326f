#pragma once
// CCmdSelectDisplay: "Specify Display" (template 179), the dialog of a command that opens a display: its
// type (one of ten, list 1012, recognised by their texts in the workplace's language), its arguments (1023:
// a display file, a preconfiguration, a zoom area's file and zoom options) with the entries the caller
// offers for the type (list 1042, tab 0 the application's, tab 1 the user's), and the window it opens in
// (current, new (optionally light), or named with extra start-up arguments).
//
//   CCmdSelectDisplay dialog(frame);
//   dialog.SetInitialValues(type, arguments, windowMode, light, windowName, extraArgs, programPath, home,
//                           pictureFolder, installRoot, currentDisplayFile, iconFolder, appIconFolder, viewOnly);
//   dialog.SetVisibleArea(x1, y1, x2, y2);                  // the shown part of the current display
//   dialog.m_appZoomAreaNames = ...;                         // and the other entry lists below
//   if (dialog.DoModal() == IDOK) { dialog.m_displayTypeOut, m_argumentsOut, m_windowModeOut, ... }
//
// Tab 1 of "Process Display" also offers "Current Process Display" (the current display file) and "Current
// Process Display with Current Zoom Area" (that file and the visible area), when the caller gave them. For
// the report types OK is off while the arguments are empty, and a chosen report entry is handed back by its
// name only. A field holding a command-text marker ("@1" ... "@5", ";", "SGTS:") is refused on OK. A dropped
// file lands in 1023. View only: everything but Cancel and the tabs is off. UI thread only.

#include "custom_commands/dialogs/DropComboBox.h"
#include "foundation/FontModifierDialog.h"
#include "platform/ui/TabCtrl.h"

#include <utility>
#include <vector>

class CListBox;

class CCmdSelectDisplay : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 179;
  // Window modes of the command.
  enum WindowMode { kCurrentWindow = 0, kNewWindow = 1, kNamedWindow = 2 };
  explicit CCmdSelectDisplay(CWnd* parent = nullptr);

  // The command's fields and what the dialog offers; the home folder, the install root and the two icon
  // folders are not used. `displayType` is the localized title as in list 1012 (empty for a new command).
  void SetInitialValues(const CString& displayType, const CString& arguments, int windowMode, int light,
                        const CString& windowName, const CString& extraArgs, const CString& programPath,
                        const CString& appHomeFolder, const CString& pictureFolder, const CString& installRoot,
                        const CString& currentDisplayFile, const CString& defaultIconFolder,
                        const CString& appIconFolder, int viewOnly);
  // The visible area of the current display in world coordinates ("-ll:x1,y1 -ur:x2,y2"); nothing is
  // stored when any value is -1001 (not known).
  void SetVisibleArea(int x1, int y1, int x2, int y2);

  // Entries offered in list 1042, filled by the caller before DoModal. Zoom areas: names and, at the same
  // index, their arguments (the current display file, a blank and the zoom options).
  std::vector<CString> m_appZoomAreaNames, m_appZoomAreaArgs, m_userZoomAreaNames, m_userZoomAreaArgs;
  // Preconfiguration names of the alarm, event, blocking and user activity log lists and of the trends.
  std::vector<CString> m_alarmAppPreconfs, m_alarmUserPreconfs, m_eventAppPreconfs, m_eventUserPreconfs;
  std::vector<CString> m_blockingAppPreconfs, m_blockingUserPreconfs, m_ualAppPreconfs, m_ualUserPreconfs;
  std::vector<CString> m_trendAppPreconfs, m_trendUserPreconfs;
  // Measurement report preconfigurations: display texts and, at the same index, names.
  std::vector<CString> m_reportAppTexts, m_reportAppNames, m_reportUserTexts, m_reportUserNames;

  // Results, valid after IDOK.
  CString m_displayTypeOut;
  CString m_argumentsOut;
  int m_windowModeOut = -1;  // -1 when no window button is checked
  int m_lightOut = 0;
  CString m_windowNameOut;
  CString m_extraArgsOut;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTypeChange();
  void OnEntryChange();
  void OnArgumentsChange();
  void OnTabChange(NMHDR* header, LRESULT* result);
  void OnSelectFile();
  void OnHelp();
  void OnCurrentWindow();
  void OnNewWindow();
  void OnNamedWindow();
  DECLARE_MESSAGE_MAP()

 private:
  using Entries = std::vector<std::pair<CString, CString>>;  // shown text, arguments (or name)
  enum class Kind { kNone, kList, kTrend, kReport, kProcessDisplay, kOther };

  CListBox* Types() const;
  CListBox* EntriesList() const;
  void Enable(int id, BOOL enable);
  Kind KindOf(const CString& type) const;
  BOOL IsReportType(const CString& type) const;
  CString SelectedType() const;
  int Tab() const;
  // The zoom areas of the tab (tab 1 with the two current-display entries), as name and arguments.
  Entries ZoomAreas(int tab) const;
  // The report entries of the tab: display form and name.
  Entries ReportEntries(int tab) const;
  const std::vector<CString>* ListPreconfs(const CString& type, int tab) const;
  void ApplyDisplayType(const CString& type, BOOL clearArguments);
  void NoTypeRule();
  void FillEntries(const std::vector<CString>& texts);
  int FindEntry(const CString& text) const;
  void SelectEntryOfArguments(const CString& arguments);
  CString EntryForArguments(const CString& arguments, int tab) const;
  void ReportRule();
  void EnableWindowGroup(BOOL enable);
  void ApplyWindowMode(int mode);

  CString m_displayType;
  CString m_arguments;
  int m_windowMode = 0;
  int m_light = 0;
  CString m_windowName;
  CString m_extraArgs;
  CString m_programPath;
  CString m_pictureFolder;
  CString m_currentDisplayFile;
  CString m_visibleAreaArgs;
  int m_viewOnly = 0;
  BOOL m_skipNextArgumentsChange = FALSE;
  CTabCtrl m_tabCtrl;
  CDropComboBox m_dropCarrier;
};
