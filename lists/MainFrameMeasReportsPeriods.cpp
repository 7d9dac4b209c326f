// CMainFrame: the period tools of the measurement-report view. Only the tools of the period length the
// report shows are offered: one select tool on the toolbar of the presentation, one group of five items in
// the report menu. The length is the control's period code, one letter compared with regard to case.
// UI thread only.

#include "frame/MainFrame.h"

#include "controls/ActBarTool.h"
#include "lists/MeasReportCalls.h"
#include "services/AppServices.h"

namespace {

// Lengths in the order the tools are treated: year, month, week, day, hour.
struct SelectTools {
  const char16_t* code;
  LONG graphical;
  LONG tabular;
};
constexpr SelectTools kSelectTools[] = {
    {u"Y", 61550, 61562}, {u"M", 61553, 61565}, {u"W", 61556, 61568}, {u"D", 60066, 60054}, {u"H", 61559, 61571}};

// Menu groups in the order hour, day, week, month, year: select, first, previous, next, last.
struct MenuGroup {
  const char16_t* code;
  LONG items[5];
};
constexpr MenuGroup kMenuGroups[] = {
    {u"H", {61600, 62127, 61603, 61606, 62142}}, {u"D", {61609, 62130, 61612, 61615, 62145}},
    {u"W", {61618, 62133, 61621, 61624, 62148}}, {u"M", {61627, 62136, 61630, 61633, 62151}},
    {u"Y", {61636, 62139, 61639, 61642, 62154}}};

}  // namespace

CString CMainFrame::SetPeriodInitialization(int presentation) {
  if (presentation == -1) presentation = MeasReportsMode();
  CString code;
  if (IsUserLoggedIn() && MeasReportsControlWindowExists()) {
    CheckMeasReportsControlParent();
    measreports::Call(MeasReportsControl(), u"SetPeriodInitialization",
                      [&](CMeasControl& c) { c.GetPeriod(&code); });
  }
  if (presentation == 0 || presentation == 1) {
    for (const SelectTools& tools : kSelectTools) {
      const LONG id = presentation == 0 ? tools.graphical : tools.tabular;
      const BOOL shown = code == tools.code;
      m_actbarUtils.MakeVisibleActbarItem(id, shown);
      m_actbarUtils.EnableActbarItem(id, shown, FALSE);
    }
  }
  return code;
}

void CMainFrame::TimeSelectInitialization(const CString& period) {
  const CString code = period.IsEmpty() ? CString(u"D") : period;
  bool known = false;
  for (const MenuGroup& group : kMenuGroups) known = known || code == group.code;
  if (!known) return;
  for (const MenuGroup& group : kMenuGroups) {
    const BOOL shown = code == group.code;
    for (LONG id : group.items) m_actbarUtils.EnableActbarItem(id, shown, FALSE);
    for (LONG id : group.items) m_actbarUtils.MakeVisibleActbarItem(id, shown);
  }
}
