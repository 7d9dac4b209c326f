#pragma once
// CListControl: the substitute of the alarm list, event list, blocking list, user activity log, trend and
// measurement-report controls. One class serves all six; its kind picks the member table, so the control
// answers exactly the dispatch ids its wrapper calls (other ids: DISP_E_MEMBERNOTFOUND). Every call is
// recorded; the members that set state (activation, template, headers, information fields, modes, frozen
// flag, hairline, legend, preconfiguration, periods, the `IListControlParent` pointer) keep it and the
// reading members answer from it and from the list data source. The parent (a dispatch object, members in
// protocol/ListIds.h) hears of mode changes, filter resets, new preconfigurations and the user's selections
// and locate requests, and gives the list its colours when it is handed over. A list (not the trends or
// reports) asks the parent for the base system's list communication object and listens to its list-data
// call-back until its logout clean-up or the next parent: an active list that is not frozen then takes the
// new data at once, its selection staying on the entry the user chose. UI thread only.

#include "platform/com/DispatchObject.h"
#include "platform/com/InvokeArg.h"
#include "substitutes/lists/ListDataSource.h"

#include <functional>
#include <map>
#include <vector>

class CEventSink;

class CListControl : public CDispatchObject {
 public:
  struct RecordedCall {
    DISPID id;
    WORD flags;
    std::vector<COleVariant> args;  // left to right, by-reference values dereferenced, objects empty
  };
  struct State {
    bool active = false;
    short alarmTemplate = 0;
    bool headersShown = true;
    bool infoFieldsShown = true;
    bool presentationMode = false;  // alarm and event lists: frozen (true) or updating (the member's FALSE/TRUE)
    LONG frozen = 0;                // trends and reports: 1 frozen, 0 updating
    short viewMode = 0;             // trends and reports: 0 graphical, 1 tabular
    LONG hairline = 0;
    LONG legend = 1;
    LONG loadDurationCurves = 0;
    LONG property15 = 0;
    LONG selectiveBlocking = 0;
    CString preconfiguration;       // the second display argument
    CString preconfigurationKind;   // the first display argument
    CString period;
    CString lastPeriodCommand;
    LONG lastGraphPeriodCommand = 0;
    CString reportPage;             // reports: the text of the page shown
    std::vector<ReportPage> reportPages;
    CString quickReport;
    bool colourEventsSubscribed = false;
    int refreshCount = 0;
    // The colours the parent gave: names and values, and the arrays' lower bound.
    std::vector<CString> colourNames;
    std::vector<LONG> colourValues;
    LONG colourLowerBound = 0;
  };

  static CListControl* Create(ListKind kind);

  ListKind Kind() const { return m_kind; }
  const State& GetState() const { return m_state; }
  const std::vector<RecordedCall>& Calls() const { return m_calls; }
  int CallCount(DISPID id) const;
  // The `IListControlParent` the program handed over (borrowed; the control holds one reference).
  IUnknown* Parent() const { return m_parent; }
  // From now on every call of the member fails as a dispatch exception of the control, with the given
  // description (fail false: the member answers again). A failed call is not recorded.
  void FailMember(DISPID id, bool fail = true, const CString& description = u"The report server did not answer.");
  // Called after every successful call (the window renders again).
  void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

  // What the user does in the list window: selects a row (-1: none) and asks to locate a row's object.
  // The selected row is the one "acknowledge the selected alarm" acts on. The parent hears of each
  // selection: an alarm list tells whether an alarm is selected and whether it is acknowledged already (its
  // row no longer blinks), and tells it again when acknowledging changed that.
  void UserSelectsRow(int row);
  int SelectedRow() const { return m_selectedRow; }
  // Reports: the page shown, with the time it covers; null while the report has no pages.
  const ReportPage* ShownReportPage() const;
  // From now on the member fails as a control in trouble does: a dispatch exception with the description.
  void FailMember(DISPID id, const CString& description);
  void UserLocatesRow(int row);

 protected:
  explicit CListControl(ListKind kind);
  ~CListControl() override;

 private:
  void Plain(std::initializer_list<DISPID> ids);
  void SetParentMember(DISPID id);
  void ActiveMember(DISPID id);
  void ArgumentsMember(DISPID id);
  void OpenPreconfigurationMember(DISPID id);
  void NamedPreconfigurationMember(DISPID id);
  void LongFlagMember(DISPID id, LONG State::*field);
  void PresentationModeMember(DISPID id);
  // Alarm and event lists: freezes or resumes updating, telling the parent of a change.
  void SetFrozen(bool frozen);
  void ResetFilterMember(DISPID id);
  // Alarm list: acknowledging (row -1: all rows; a call the base system did not store fails as a dispatch
  // exception and changes nothing) and the counts the parent shows.
  void AcknowledgeMember(DISPID id, bool selectedOnly);
  void ReportAlarmStatus();
  // The parent's selection notice for the selected row.
  void ReportSelection();
  // Whether a row of the alarm list waits for no acknowledgement (its "State" is not BLINKING).
  bool IsAcknowledgedRow(int row) const;
  // Listening to the list communication object that the parent names (none without one), and the end of it.
  void ListenForNewData();
  void StopListening();
  void LogoutCleanupMember(DISPID id);
  // The list communication object told of new data.
  void OnNewData();
  // The selected row follows its entry among the new rows; none when the entry is gone.
  void FollowSelectedEntry();
  // The parent's dispatch interface (a new reference; null without a parent).
  IDispatch* ParentDispatch() const;
  template <typename... Args>
  void CallParent(DISPID id, platform::com::ParamInfo params, const Args&... args);
  void TakeColoursFromParent();
  LONG RowCount() const;
  void AddAlarmMembers();
  void AddEventMembers();
  void AddBlockingMembers();
  void AddUserActivityMembers();
  void AddTrendMembers();
  void AddReportMembers();
  void StoredLong(DISPID id, const char16_t* name, LONG State::*field);
  COleVariant PreconfigurationList() const;
  // Reports: shows a report (its period from the data source, its pages up to now, the newest shown), makes
  // its pages again up to now (the newest shown when the newest was, else see PlaceAfterRemaking), shows a page
  // (by its place among the pages), moves among its pages, and the structured list of the report groups.
  void ShowReport(const CString& name);
  void RemakeReportPages();
  // The place among the pages made anew of the page to show after `shown` (`fromNewest` pages before the
  // newest): the same page while it is still one of them; else the newest after a change of the report
  // interval; else the page of its time (pages without times: as many before the newest).
  int PlaceAfterRemaking(const ReportPage& shown, int fromNewest, bool newInterval) const;
  void ShowPage(int index);
  void MovePage(const CString& command);
  int PageIndex() const { return m_shownPage; }
  COleVariant StructuredReportList() const;

  ListKind m_kind;
  State m_state;
  std::vector<RecordedCall> m_calls;
  std::map<DISPID, CString> m_failing;
  IUnknown* m_parent = nullptr;
  int m_selectedRow = -1;
  int m_shownPage = -1;  // reports: the place of the page shown among the pages, -1 without pages
  long m_pagesInterval = 0;  // reports: the report interval the pages were made with
  std::vector<QString> m_selectedEntry;
  CEventSink* m_dataSink = nullptr;  // advised to the list communication object while listening
  std::function<void()> m_changed;
};
