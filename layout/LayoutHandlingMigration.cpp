// Layout migration: a layout written by an older version gets the bands and tools this version expects, in
// a fixed order and at fixed places, and is stamped with the current layout version index.

#include "layout/LayoutHandling.h"

#include "commandbar/BarCollection.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <vector>

namespace {

using barctl::kAdd;
using barctl::kNewTool;
using barctl::kInsertTool;
using barctl::kToolCaption;
using barctl::kToolId;
using barctl::kToolName;
using barctl::kToolTip;
using barctl::kToolChecked;
using barctl::kToolStyle;
using barctl::kToolDescription;
using barctl::kToolControlType;
using barctl::kToolSubBand;
using barctl::kToolCategory;
using barctl::kToolText;
using barctl::kToolVisible;
using barctl::kToolEnabled;
using barctl::kToolProperty15;
using barctl::kToolDropDownWidth;
using barctl::kToolProperty106;
using barctl::kToolProperty313;
using barctl::kBandName;
using barctl::kBandType;
using barctl::kBandVisible;
using barctl::kBandFlags;
using barctl::kBarStyle;
using barctl::kBarProperty302;
// CreateNewTool writes properties 104 and 106 only to tools of this control type.
constexpr LONG kSelector = 2;
constexpr LONG kPane = 4;
constexpr LONG kSeparator = 5;
constexpr LONG kAlarmReportBandFlags = 95;

// How a row finds its tool: in the bar's Tools collection, in the bands, or in either.
enum class Lookup { Tools, Bands, Anywhere };
// What a row does when its tool is there.
enum class Present { Nothing, Style1, RefIcons, RefIconsRestructured, SubBand };

// The data of one CreateNewTool call. For the ids and the numbered properties -1 means "do not
// write", except property 313, which is always written. The defaults describe a plain enabled,
// visible button with an icon, so the helpers below change only what differs.
struct Creation {
  LONG id;
  const char16_t* name;
  const char16_t* band;
  // Any other value is the id of the tool to stand behind; if that tool is not in the band, the
  // new one goes to the end.
  LONG after;  // 0 first place, -1 end of the band
  LONG captionId = -1;
  LONG tooltipId = -1;
  LONG controlType = 0;
  // When set, the tool's own id is also used as the id its icons are looked up by.
  bool icon = true;
  LONG property313 = 1;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  LONG property15 = -1;
  short property104 = -1;
  LONG property27 = -1;
  // Making a separator does not by itself mark the layout as changed.
  bool separator = false;
};

// One migration step. The tool lookupId decides for the whole row: if it is found, only the action
// in present runs, and if not, all creations run in their listed order.
struct Row {
  int number;
  Lookup lookup;
  LONG lookupId;
  std::vector<Creation> creations;
  Present present = Present::Nothing;
  // Used only by the two RefIcons actions, which store both ids on the tool.
  LONG refIcons[2] = {0, 0};
  const char16_t* subBand = nullptr;
  LONG iconsFirst = -1;  // the tool whose icons are applied before the row's creations
};

// The first four members are set by position, so the order of id, name, band and after in Creation
// must not change.
Creation Tool(LONG id, const char16_t* name, const char16_t* band, LONG after, LONG caption, LONG tooltip) {
  Creation c{id, name, band, after};
  c.captionId = caption;
  c.tooltipId = tooltip;
  return c;
}

// Takes a copy and returns it changed, as do the two helpers below, so they can be nested:
// Checked(NoIcon(Tool(...))) gives a checked tool without an icon.
Creation NoIcon(Creation c) {
  c.icon = false;
  return c;
}

Creation Checked(Creation c) {
  c.checked = true;
  return c;
}

// The tool is still created at its place, so a later row can use it as an anchor and it only has
// to be enabled and shown.
Creation DisabledHidden(Creation c) {
  c.enabled = false;
  c.visible = false;
  return c;
}

// All separators share one name, but each has its own id, which lets the next creation be placed
// right behind it: 47057 goes behind 32848, then 64021 behind 47057.
Creation Separator(LONG id, const char16_t* band, LONG after) {
  Creation c{id, u"miSeparator", band, after};
  c.controlType = kSeparator;
  c.icon = false;
  c.separator = true;
  return c;
}

// A status-bar pane: no texts, no icon, property 313 = 0, property 27 = 1.
Creation Pane(LONG id, const char16_t* name, LONG after, bool shown) {
  Creation c{id, name, u"sbStatusBar", after};
  c.controlType = kPane;
  c.icon = false;
  c.property313 = 0;
  c.property27 = 1;
  // A pane that is not shown is created disabled and invisible, yet it still serves as the anchor
  // for the next one.
  c.enabled = shown;
  c.visible = shown;
  return c;
}

// The row looks for the very id it creates, in bands and in the bar's tools, so a second run finds
// the tool and does nothing.
Row Simple(int number, Creation c) { return Row{number, Lookup::Anywhere, c.id, {c}}; }

// Without creations the row only corrects an existing tool and has no effect when the tool is
// missing. With a Pane, the new tool gets value 1 for the same property from the start.
Row Style1(int number, Lookup lookup, LONG id, std::vector<Creation> creations = {}) {
  Row row{number, lookup, id, std::move(creations)};
  row.present = Present::Style1;
  return row;
}

// The row has no creations, so a missing tool is not made. With restructuredOnly the ids are set
// only in layouts where m_newLayoutType is set.
Row RefIcons(int number, LONG id, LONG first, LONG second, bool restructuredOnly) {
  Row row{number, Lookup::Tools, id, {}};
  row.present = restructuredOnly ? Present::RefIconsRestructured : Present::RefIcons;
  row.refIcons[0] = first;
  row.refIcons[1] = second;
  return row;
}

// Corrects only a tool that exists; row 57 therefore has to follow row 56, which creates tool
// 35566.
Row SubBandFix(int number, LONG id, const char16_t* subBand) {
  Row row{number, Lookup::Tools, id, {}};
  row.present = Present::SubBand;
  row.subBand = subBand;
  return row;
}

// Looks in the bands only: a tool that exists just in the bar's own Tools does not count, and the
// row's creations still run.
Row Keyed(int number, LONG id, std::vector<Creation> creations, LONG iconsFirst = -1) {
  Row row{number, Lookup::Bands, id, std::move(creations)};
  row.iconsFirst = iconsFirst;
  return row;
}

// Rows 1 to 41.
const std::vector<Row>& FirstRows() {
  // Built once, on the first call. The order of the rows is part of the data, since later rows use
  // tools of earlier ones as anchors: row 6 creates 61004, row 7 places 61005 behind it, and row 8
  // places 61006 behind that.
  static const std::vector<Row> rows = {
      Style1(1, Lookup::Tools, 40008),
      Style1(2, Lookup::Tools, 40009),
      Style1(3, Lookup::Tools, 61001),
      Style1(4, Lookup::Bands, 61002, {Pane(61002, u"sbStatusBarSessionInfo", 61001, true)}),
      Style1(5, Lookup::Bands, 61003, {Pane(61003, u"sbStatusBarVersionInfo", 0, true)}),
      Style1(6, Lookup::Bands, 61004, {Pane(61004, u"sbStatusBarDExtended1", 40009, false)}),
      Style1(7, Lookup::Bands, 61005, {Pane(61005, u"sbStatusBarDExtended2", 61004, false)}),
      Style1(8, Lookup::Bands, 61006, {Pane(61006, u"sbStatusBarDExtended3", 61005, false)}),
      Style1(9, Lookup::Bands, 61007, {Pane(61007, u"sbStatusBarDExtended4", 61006, false)}),
      Style1(10, Lookup::Tools, 35599),
      Simple(11, NoIcon(Tool(62285, u"miVScrollBars", u"miView", 32818, 62286, 62287))),
      Simple(12, Checked(NoIcon(Tool(62306, u"miTShowLegend", u"miTrends", 30988, 62307, 62308)))),
      Simple(13, Checked(NoIcon(Tool(62309, u"miMRShowLegend", u"miMeasReports", 60075, 62310, 62311)))),
      Simple(14, NoIcon(Tool(62300, u"miBLLayoutSettings", u"miBlockingList", -1, 62301, 62302))),
      Simple(15, Tool(40006, u"miTColorSettingTool", u"miTEngineeringTools", 64075, 40007, 40008)),
      Simple(16, Tool(64088, u"miTTWEX", u"miTEngineeringTools", 40006, 21100, 21101)),
      Simple(17, Tool(64093, u"miTAoR", u"miTools", 47007, 64094, 64095)),
      Simple(18, Tool(64075, u"miTChangePassword", u"miTEngineeringTools", 32783, 64076, 64077)),
      RefIcons(19, 62271, 30996, 30997, true),
      RefIcons(20, 33000, 32846, 32767, false),
      RefIcons(21, 33001, 32860, 32766, false),
      RefIcons(22, 33003, 32823, 32824, false),
      RefIcons(23, 32913, 5130, 5131, false),
      RefIcons(24, 62088, 30983, 30982, true),
      RefIcons(25, 60003, 60009, 60006, false),
      RefIcons(26, 62091, 60015, 60012, true),
      Simple(27, NoIcon(Tool(61737, u"miRQuickReportDaily10", u"miRQuickReports", 61710, 61738, 61739))),
      Simple(28, DisabledHidden(Tool(62127, u"miMRFirstHour", u"miMeasReports", 47042, 62128, 62129))),
      Simple(29, DisabledHidden(Tool(62142, u"miMRLastHour", u"miMeasReports", 61606, 62143, 62144))),
      Simple(30, Tool(62130, u"miMRFirstDay", u"miMeasReports", 61600, 62131, 62132)),
      Simple(31, Tool(62145, u"miMRLastDay", u"miMeasReports", 61615, 62146, 62147)),
      Simple(32, DisabledHidden(Tool(62133, u"miMRFirstWeek", u"miMeasReports", 61609, 62134, 62135))),
      Simple(33, DisabledHidden(Tool(62148, u"miMRLastWeek", u"miMeasReports", 61624, 62149, 62150))),
      Simple(34, DisabledHidden(Tool(62136, u"miMRFirstMonth", u"miMeasReports", 61618, 62137, 62138))),
      Simple(35, DisabledHidden(Tool(62151, u"miMRLastMonth", u"miMeasReports", 61633, 62152, 62153))),
      Simple(36, DisabledHidden(Tool(62139, u"miMRFirstYear", u"miMeasReports", 61627, 62140, 62141))),
      Simple(37, DisabledHidden(Tool(62154, u"miMRLastYear", u"miMeasReports", 61642, 62155, 62156))),
      Simple(38, Tool(62163, u"tbMeasReportsGraphFirstPeriod", u"tbMeasReportsToolbarGraphMode", 0, 62164, 62165)),
      Simple(39, Tool(62166, u"tbMeasReportsGraphLastPeriod", u"tbMeasReportsToolbarGraphMode", 60060, 62167, 62168)),
      Simple(40, Tool(62157, u"tbMeasReportsTabuFirstPeriod", u"tbMeasReportsToolbarTabularMode", 0, 62158, 62159)),
      Simple(41, Tool(62160, u"tbMeasReportsTabuLastPeriod", u"tbMeasReportsToolbarTabularMode", 60082, 62161, 62162)),
  };
  return rows;
}

// Rows 42 to 77.
const std::vector<Row>& SecondRows() {
  // These rows rely on the bands from kMissingBands: a creation for a band that does not exist
  // fails without making a tool. Within a row the order counts as well: row 64 puts 7548 behind
  // 7532 and then separator 47061 behind 7548, where row 65 continues.
  static const std::vector<Row> rows = {
      Simple(42, Tool(7513, u"miBLFilters", u"miBlockingList", 0, 21045, 21046)),
      Simple(43, Tool(7517, u"miBLResetFilter", u"miBlockingList", 7513, 7518, 7519)),
      Simple(44, Tool(7514, u"tbBLFilters", u"tbBlockingListToolbar", 0, 21045, 21046)),
      Simple(45, Tool(7518, u"tbBLResetFilter", u"tbBlockingListToolbar", 7514, 7518, 7519)),
      Simple(46, Tool(64000, u"miTGeneralSettings", u"miTCLSettings", 0, 64001, 64002)),
      Simple(47, NoIcon(Tool(64003, u"miTGraphSettings", u"miTCLSettings", 64000, 64004, 64005))),
      Simple(48, NoIcon(Tool(64006, u"miTLegendSettings", u"miTCLSettings", 64003, 64007, 64008))),
      Simple(49, Tool(64012, u"miMRGeneralSettings", u"miMRCLSettings", 0, 64013, 64014)),
      Simple(50, NoIcon(Tool(64015, u"miMRGraphSettings", u"miMRCLSettings", 64012, 64016, 64017))),
      Simple(51, NoIcon(Tool(64018, u"miMRLegendSettings", u"miMRCLSettings", 64015, 64019, 64020))),
      Keyed(52, 64021, {Separator(47057, u"miAlarmListTemplate1", 32848),
                        NoIcon(Tool(64021, u"miAL1Export", u"miAlarmListTemplate1", 47057, 64022, 64023))}),
      Keyed(53, 64024, {Separator(47058, u"miAlarmListTemplate2", 32862),
                        NoIcon(Tool(64024, u"miAL2Export", u"miAlarmListTemplate2", 47058, 64025, 64026))}),
      Keyed(54, 64027, {Separator(47059, u"miEventList", 32831),
                        NoIcon(Tool(64027, u"miELExport", u"miEventList", 47059, 64028, 64029))}),
      Keyed(55, 64030, {Separator(47060, u"miBlockingList", 32886),
                        NoIcon(Tool(64030, u"miBLExport", u"miBlockingList", 47060, 64031, 64032))}),
      Keyed(56, 35566, {NoIcon(Tool(35566, u"miUalList", u"Menu Bar", 35562, 4135, 4136))}),
      SubBandFix(57, 35566, u"miUalList"),
      Simple(58, Tool(7573, u"miUalGeneralSettings", u"miUalCLSettings", 0, 7574, 7575)),
      Simple(59, NoIcon(Tool(7576, u"miUalLayoutSettings", u"miUalCLSettings", 7573, 7577, 7578))),
      Simple(60, NoIcon(Tool(7579, u"miUalColorSettings", u"miUalCLSettings", 7576, 7580, 7581))),
      Simple(61, Tool(7525, u"miRUalList", u"miNavigate", 3896, 7526, 21088)),
      Simple(62, Tool(7528, u"miUalFilters", u"miUalList", 0, 7529, 7530)),
      Simple(63, Tool(7532, u"miUalResetFilter", u"miUalList", 7528, 7533, 7534)),
      Keyed(64, 7548, {Tool(7548, u"miUalRefresh", u"miUalList", 7532, 7550, 7551), Separator(47061, u"miUalList", 7548)}),
      Keyed(65, 7560, {Checked(NoIcon(Tool(7560, u"miUalShowInfoFields", u"miUalList", 47061, 7561, 7562)))}),
      Keyed(66, 7563, {Checked(NoIcon(Tool(7563, u"miUalShowHeaders", u"miUalList", 7560, 7564, 7565))),
                       Separator(47062, u"miUalList", 7563)}),
      Simple(67, Tool(7552, u"miUalGoToFirst", u"miUalList", 47062, 7553, 7554)),
      Simple(68, Tool(7556, u"miUalGoToLast", u"miUalList", 7552, 7557, 7558)),
      Keyed(69, 7569, {Tool(7569, u"miUalSelectDay", u"miUalList", 7556, 7571, 7572), Separator(47063, u"miUalList", 7569)}),
      Keyed(70, 7566, {NoIcon(Tool(7566, u"miUalExport", u"miUalList", 47063, 7567, 7568))}),
      Simple(71, Tool(7529, u"tbUalFilters", u"tbUalListToolbar", 0, 7529, 7530)),
      Simple(72, Tool(7533, u"tbUalResetFilter", u"tbUalListToolbar", 7529, 7533, 7534)),
      Simple(73, Tool(7549, u"tbUalRefresh", u"tbUalListToolbar", 7533, 7550, 7551)),
      Simple(74, Tool(7553, u"tbUalGoToFirst", u"tbUalListToolbar", 7549, 7553, 7554)),
      Simple(75, Tool(7557, u"tbUalGoToLast", u"tbUalListToolbar", 7553, 7557, 7558)),
      Simple(76, Tool(7570, u"tbUalSelectDay", u"tbUalListToolbar", 7557, 7571, 7572)),
      Simple(77, NoIcon(Tool(64085, u"miTSequencer", u"miTools", 64093, 64086, 64087))),
  };
  return rows;
}

Creation HourInterval() {
  // This is the one creation of type kSelector; without that type the value for property 104 below
  // would not be written.
  Creation c = NoIcon(Tool(61764, u"miMQRHourTimeInterval", u"tbMeasReportsToolbar", -1, 61765, 61766));
  c.controlType = kSelector;
  c.enabled = false;
  c.property15 = 1500;
  c.property104 = 1;
  return c;
}

// Rows 78 to 88, older layouts only.
const std::vector<Row>& OlderLayoutRows() {
  // Rows 83 to 87 each hang several creations on a single id. Row 83 looks for 61774 in the bands;
  // if it is missing, six tools and separators are made, 61774 itself twice, once in the menu and
  // once in the toolbar. If it is found in either, none of them is made.
  static const std::vector<Row> rows = {
      SubBandFix(78, 3896, u"miRMeasReports"),
      Simple(79, Tool(61744, u"tbZoomFind", u"tbZoomControl", -1, 61745, 61746)),
      Simple(80, Tool(61751, u"tbMousePanning", u"tbZoomControl", 62239, 62251, 62252)),
      Simple(81, Tool(61748, u"tbConfigureShortcuts", u"tbPicFiles", 33013, 61749, 21076)),
      Keyed(82, 61764, {HourInterval()}),
      Keyed(83, 61774,
            {Tool(32968, u"miAL1ResetFilter", u"miAlarmListTemplate1", 47004, 32969, 32970),
             Separator(47049, u"miAlarmListTemplate1", 32968),
             Tool(61774, u"miAL1SelectAll", u"miAlarmListTemplate1", 47049, 61775, 61776),
             Separator(47050, u"miAlarmListTemplate1", 61774),
             Tool(61774, u"miAL1SelectAll", u"tbAlarmList1Toolbar", 32968, 61775, 61776),
             Tool(32712, u"miAL1CopytoClipboard", u"tbAlarmList1Toolbar", 61774, 3882, 4962)},
            32712),
      Keyed(84, 61777,
            {Tool(32971, u"miAL2ResetFilter", u"miAlarmListTemplate2", 47010, 32972, 32973),
             Separator(47051, u"miAlarmListTemplate2", 32971),
             Tool(61777, u"miAL2SelectAll", u"miAlarmListTemplate2", 47051, 61778, 61779),
             Separator(47052, u"miAlarmListTemplate2", 61777),
             Tool(61777, u"miAL2SelectAll", u"tbAlarmList2Toolbar", 32971, 61778, 61779),
             Tool(32713, u"miAL2CopytoClipboard", u"tbAlarmList2Toolbar", 61777, 3883, 4963)},
            32713),
      Keyed(85, 61780,
            {Tool(32965, u"miELResetFilter", u"miEventList", 47020, 32966, 32967),
             Separator(47053, u"miEventList", 32965),
             Tool(61780, u"miELSelectAll", u"miEventList", 47053, 61781, 61782),
             Separator(47054, u"miEventList", 61780),
             Tool(61780, u"miELSelectAll", u"tbEventListToolbar", 32965, 61781, 61782),
             Tool(32714, u"miELCopytoClipboard", u"tbEventListToolbar", 61780, 3884, 4964)},
            32714),
      Keyed(86, 61783,
            {Tool(61783, u"miBLSelectAll", u"miBlockingList", 47015, 61784, 61785),
             Separator(47055, u"miBlockingList", 61783),
             Tool(61783, u"miBLSelectAll", u"tbBlockingListToolbar", 32886, 61784, 61785),
             Tool(32715, u"miBLCopytoClipboard", u"tbBlockingListToolbar", 61783, 3885, 4965)},
            32715),
      Keyed(87, 61786,
            {Tool(61786, u"miTSelectAll", u"miTrends", 47034, 61787, 61788),
             Separator(47056, u"miTrends", 61786),
             Tool(61786, u"miTSelectAll", u"tbTrendsToolbar", 30987, 61787, 61788),
             Tool(33022, u"miTCopyToClipboard", u"tbTrendsToolbar", 61786, 33023, 33024)},
            33022),
      Simple(88, NoIcon(Tool(62077, u"miTResetIcons", u"miTReset", -1, 62078, 62079))),
  };
  return rows;
}

// The caption is a string id, loaded when the band is created; the type is written to the band as
// it stands.
struct MissingBand {
  const char16_t* name;
  UINT caption;
  LONG type;
};
// The last entry is the only one of type 0, and so the only band that CreateMissingBands makes
// invisible.
constexpr MissingBand kMissingBands[] = {
    {u"miRBlockingList", 4036, 2}, {u"miTCLSettings", 62072, 2}, {u"miMRCLSettings", 62072, 2},
    {u"miRUalList", 7526, 2},      {u"miUalList", 3896, 2},      {u"miUalCLSettings", 62072, 2},
    {u"tbUalListToolbar", 6025, 0},
};

LONG LongOf(LPDISPATCH object, DISPID id) {
  LONG value = 0;
  COleDispatchDriver(object, FALSE).GetProperty(id, VT_I4, &value);
  return value;
}

// The migration walks its table row by row; a row's state is the layout handling's.
class CMigrationRun {
 public:
  CMigrationRun(CLayoutHandling& layout, BOOL& changed) : m_layout(layout), m_changed(changed) {}

  // The rows run strictly in order, each one seeing the tools that the rows before it have made.
  void Run(const std::vector<Row>& rows) {
    for (const Row& row : rows) RunRow(row);
  }

  // Adds the bands of the table that FindBand does not find. A band that exists keeps its caption,
  // type and visibility, so a repeated run changes nothing.
  void CreateMissingBands() {
    const COleDispatchDriver bands(m_layout.GetActBarPtr()->GetBands());
    if (bands.IsEmpty()) return;
    for (const MissingBand& missing : kMissingBands) {
      const COleDispatchDriver existing(m_layout.FindBand(missing.name));
      if (!existing.IsEmpty()) continue;
      LPDISPATCH added = nullptr;
      bands.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, CString(missing.name));
      const COleDispatchDriver band(added);
      if (band.IsEmpty()) continue;
      // The localized text is written at once, so the caption holds no string id that LocalizeBand
      // could pick up.
      band.SetProperty(kToolCaption, VT_BSTR, CNLSResourceLoader::LoadLocalizedString(missing.caption));
      band.SetProperty(kBandType, VT_I4, missing.type);
      if (missing.type == 0) band.SetProperty(kBandVisible, VT_BOOL, FALSE);
    }
  }

 private:
  LPDISPATCH Find(const Row& row) {
    switch (row.lookup) {
      case Lookup::Tools: return m_layout.GetToolById(row.lookupId);
      case Lookup::Bands: return m_layout.FindBandToolById(row.lookupId, -1);
      case Lookup::Anywhere: {
        // An instance in a band is preferred to the bar's own, so WhenPresent then works on the
        // one placed in a band.
        LPDISPATCH inBand = m_layout.FindBandToolById(row.lookupId, -1);
        return inBand ? inBand : m_layout.GetToolById(row.lookupId);
      }
    }
    return nullptr;
  }

  // Either corrects the tool that was found or makes the row's creations, never both. The tool
  // found is held by a driver for the length of the call.
  void RunRow(const Row& row) {
    CActBarTool tool(Find(row));
    if (!tool.IsEmpty()) return WhenPresent(row, tool);
    // Rows 83 to 87 name a copy-to-clipboard tool here and place it in a toolbar as their last
    // creation, so its icons are applied before that instance is made.
    if (row.iconsFirst != -1) {
      CString size;
      int width = 0;
      int height = 0;
      int colorBits = 0;
      m_layout.GetIconSizeInfo(size, width, height, colorBits);
      m_layout.GetActbarUtils().UpdateIconsForTool(row.iconsFirst, size, FALSE, TRUE, nullptr);
    }
    for (const Creation& c : row.creations) {
      // The three text arguments are empty, so texts come from the string ids alone; panes and
      // separators, whose ids are -1, get none. Property 106 is never set from the table.
      const BOOL created = m_layout.CreateNewTool(
          c.band, c.id, c.name, c.controlType, c.after, c.captionId, c.tooltipId, c.icon ? c.id : -1, c.property313,
          c.checked, c.enabled, c.visible, c.property15, c.property104, -1, c.property27, CString(), CString(),
          CString());
      // A creation that failed, for example because its band is missing, does not count as a
      // change, and the row goes on with the next one.
      if (created && !c.separator) m_changed = TRUE;
    }
  }

  // Corrects an existing tool as the row asks. Each action first checks whether the value is
  // already right, so a second run writes nothing. Only a new sub band counts as a change of the
  // layout; style and reference icons do not.
  void WhenPresent(const Row& row, CActBarTool& tool) {
    switch (row.present) {
      case Present::Nothing:
        return;
      case Present::Style1:
        if (tool.GetLongProperty27() != 1) tool.SetProperty(kToolStyle, VT_I4, 1L);
        return;
      case Present::RefIconsRestructured:
        // Other layouts stop here; for restructured ones the action is the same as for RefIcons.
        if (!m_layout.m_newLayoutType) return;
        [[fallthrough]];
      case Present::RefIcons:
        // Ids that are already stored are kept, whatever they are; only an empty list is filled.
        if (m_layout.GetRefIconToolIDs(tool).empty())
          m_layout.SetRefIconToolIDs(tool, {row.refIcons[0], row.refIcons[1]});
        return;
      case Present::SubBand:
        if (tool.GetSubBand() == row.subBand) return;
        tool.SetProperty(kToolSubBand, VT_BSTR, CString(row.subBand));
        m_changed = TRUE;
        // Done after the sub band is written, so that the refresh works with the new value.
        m_layout.GetActBarPtr()->RefreshTool(tool);
        return;
    }
  }

  CLayoutHandling& m_layout;
  // Refers to the caller's own flag, so the object must not outlive it. The flag is only ever set,
  // never cleared.
  BOOL& m_changed;
};

}  // namespace

// Makes a tool, fills in its identity and texts, inserts it, then writes states, tags and icons.
// FALSE means that no tool was made, because the band or its tool collection is missing or the bar
// returned no new tool. Nothing checks whether the id is already present, so callers that must not
// duplicate a tool look for it first.
BOOL CLayoutHandling::CreateNewTool(const CString& bandName, LONG toolId, const CString& toolName, LONG controlType,
                                   LONG afterId, LONG captionId, LONG tooltipId, LONG iconToolId, LONG property313,
                                   BOOL checked, BOOL enabled, BOOL visible, LONG property15, short property104,
                                   LONG property106, LONG property27, const CString& text, const CString& caption,
                                   const CString& tooltip) {
  CActBarBand band;
  COleDispatchDriver tools;
  if (bandName.IsEmpty()) {
    // Without a band name the tool goes into the bar's own collection; the steps that need a band,
    // category and second copy, are then skipped.
    tools.AttachDispatch(GetActBarPtr()->GetTools());
  } else {
    band.AttachDispatch(FindBand(bandName));
    if (!band.IsEmpty()) tools.AttachDispatch(band.GetTools());
  }
  if (tools.IsEmpty()) return FALSE;
  // -1 means the end of the collection and is also what remains when afterId is not found. With
  // tools 7513 and 7517 in the band, afterId 7513 gives 1, afterId 7517 gives 2 and an unknown id
  // gives -1.
  LONG index = -1;
  if (afterId == 0) {
    index = 0;
  } else if (afterId != -1) {
    const CBarCollection collection(tools);
    const LONG count = collection.Count();
    // The search ends at the first match, so with a repeated id the new tool stands behind the
    // first of them.
    for (LONG at = 0; at < count && index == -1; ++at) {
      const COleDispatchDriver existing(collection.Item(at));
      if (!existing.IsEmpty() && LongOf(existing, kToolId) == afterId) index = at + 1;
    }
  }
  LPDISPATCH made = nullptr;
  tools.InvokeHelper(kNewTool, DISPATCH_METHOD, VT_DISPATCH, &made, nullptr);
  CActBarTool tool(made);
  if (tool.IsEmpty()) return FALSE;
  tool.SetProperty(kToolId, VT_I4, toolId);
  tool.SetProperty(kToolName, VT_BSTR, toolName);
  tool.SetProperty(kToolControlType, VT_I4, controlType);
  // A string id takes precedence over the text passed in; caption and tooltip are used only when
  // their id is -1. An empty result leaves the tool's text unwritten.
  const CString captionText = captionId != -1 ? CNLSResourceLoader::LoadLocalizedString(captionId) : caption;
  const CString tooltipText = tooltipId != -1 ? CNLSResourceLoader::LoadLocalizedString(tooltipId) : tooltip;
  if (!captionText.IsEmpty()) tool.SetCaption(captionText);
  if (!tooltipText.IsEmpty()) {
    tool.SetToolTipText(tooltipText);
    tool.SetDescription(tooltipText);
  }
  CString category;
  if (!band.IsEmpty()) {
    // The name is read back from the band and not taken from the argument; the same value then
    // serves the category update after the insertion.
    band.GetProperty(kBandName, VT_BSTR, &category);
    tool.SetProperty(kToolCategory, VT_BSTR, category);
  }
  if (!text.IsEmpty()) tool.SetText(text);
  tools.InvokeHelper(kInsertTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH VTS_BOOL, index,
                     static_cast<LPDISPATCH>(tool), FALSE);
  if (!band.IsEmpty()) m_actbarUtils.MakeCategoryUpdate(TRUE, category, tool, 3);
  // Writes the states to one instance; it is called for the tool and, where there is one, for the
  // bar's own copy. Checked is only ever set, never cleared, and -1 leaves a property at the value
  // the control gave it.
  auto writeStates = [&](const COleDispatchDriver& target) {
    target.SetProperty(kToolProperty313, VT_I4, property313);
    if (checked) target.SetProperty(kToolChecked, VT_BOOL, TRUE);
    target.SetProperty(kToolEnabled, VT_BOOL, enabled);
    target.SetProperty(kToolVisible, VT_BOOL, visible ? TRUE : FALSE);
    if (property15 != -1) target.SetProperty(kToolProperty15, VT_I4, property15);
    // The type is read from the target itself, since the second call passes a different object.
    if (LongOf(target, kToolControlType) == kSelector) {
      if (property104 != -1) target.SetProperty(kToolDropDownWidth, VT_I2, property104);
      if (property106 != -1) target.SetProperty(kToolProperty106, VT_I4, property106);
    }
    if (property27 != -1) target.SetProperty(kToolStyle, VT_I4, property27);
  };
  writeStates(tool);
  // The bar's Tools keep a copy of their own of a tool placed in a band; it gets the same states, so that
  // carrying the tool to all its instances (its icons below) keeps them.
  if (!band.IsEmpty()) {
    const COleDispatchDriver own(GetToolById(toolId));
    // The lookup may return the very tool just inserted; comparing the pointers avoids writing it
    // twice.
    if (!own.IsEmpty() && own.m_lpDispatch != tool.m_lpDispatch) writeStates(own);
  }
  // The ids are kept in the form LocalizeTool would store, for example "7526" under "C:", so
  // RelocalizeTool can reload both texts after a language change. With only one id given, no tag
  // is written, because the tags are used as a pair.
  if (captionId != -1 && tooltipId != -1) {
    SetToolTagValue(tool, u"C:", CString::Formatted(u"%ld", static_cast<long>(captionId)));
    SetToolTagValue(tool, u"T:", CString::Formatted(u"%ld", static_cast<long>(tooltipId)));
  }
  if (iconToolId != -1) {
    CString size;
    int width = 0;
    int height = 0;
    int colorBits = 0;
    GetIconSizeInfo(size, width, height, colorBits);
    // The icons come last, after both instances have the same states. The result of this step does
    // not affect the return value.
    m_actbarUtils.UpdateIconsForTool(iconToolId, size, FALSE, TRUE, nullptr);
  }
  return TRUE;
}

// Stamps the layout with the given version and records once which version it came from. The result
// is TRUE only if every write succeeded.
BOOL CLayoutHandling::UpdateLayoutFileVersion(LONG version) {
  CString original;
  BOOL ok = TRUE;
  // The original index is filled only when none is stored, and before the running index is
  // overwritten; done later, it would record the new version as the original one.
  if (!GetActBarRunningOriginalVersionIndex(original)) {
    CString current;
    GetActBarRunningVersionIndex(current);
    ok = SetActBarRunningOriginalVersionIndex(current);
  }
  // The call stands to the left of && so that it runs even when an earlier step has failed; the
  // next line does the same.
  ok = SetActBarRunningVersionIndex(CString::Formatted(u"%ld", static_cast<long>(version))) && ok;
  ok = SetLocalizedTB2Text(FALSE) && ok;
  return ok;
}

// Brings the loaded layout up to this version and returns whether it was changed. status starts at
// 0 and is filled by the version check, so the caller can tell a newer layout from one that needed
// nothing. Without a layout file the version check is skipped and the rows run on the bar as it
// is.
BOOL CLayoutHandling::CreateAndModifyTools(LONG& status) {
  TRACE(u"CLayoutHandling::CreateAndModifyTools(...)\n");
  status = 0;
  BOOL changed = FALSE;
  if (!GetActBarPtr()->GetSafeHwnd()) return FALSE;
  if (!m_sLayoutFile.IsEmpty() && GetFileAttributes(m_sLayoutFile) != INVALID_FILE_ATTRIBUTES) {
    BOOL versionOk = FALSE;
    const LONG version = GetLayoutVersionFromTB2File(versionOk, status);
    TRACE(u"CLayoutHandling::CreateAndModifyTools, GetLayoutVersionFromTB2File=%ld, bVersionOK=%d\n",
          static_cast<long>(version), versionOk);
    // The layout is already current, so no rows run and the stamp stays as it is.
    if (versionOk) return FALSE;
    // A layout of a newer program is used as it is: migrating it would stamp it down and lose what this
    // version does not know (the caller reports it).
    if (status == -2) return FALSE;
    // An outdated file counts as changed even if no row finds anything to do, because its version
    // stamp is rewritten.
    changed = TRUE;
  }
  LONG style = 0;
  GetActBarPtr()->GetProperty(kBarStyle, VT_I4, &style);
  // This property and the next are written only when they are not yet 0 and FALSE; neither write
  // counts as a change.
  if (style != 0) GetActBarPtr()->SetProperty(kBarStyle, VT_I4, 0L);
  BOOL property302 = FALSE;
  GetActBarPtr()->GetProperty(kBarProperty302, VT_BOOL, &property302);
  if (property302) GetActBarPtr()->SetProperty(kBarProperty302, VT_BOOL, FALSE);

  CMigrationRun run(*this, changed);
  run.Run(FirstRows());
  // The bands come before the second table, whose tools go into miUalList, miTCLSettings and
  // others of them; in the opposite order those creations would fail for lack of a band.
  run.CreateMissingBands();
  run.Run(SecondRows());
  // Stamped with the index the migration brings the layout to, also when the default layout's index could
  // not be read.
  UpdateLayoutFileVersion(kLayoutVersionIndex);
  // What follows is meant only for layouts without the new structure; they are stamped above all
  // the same.
  if (m_newLayoutType) return changed;
  for (const char16_t* name : {u"miRAlarmListTemplate1", u"miRAlarmListTemplate2"}) {
    const COleDispatchDriver band(GetBand(name));
    // Flags that already have the value are left alone, so a repeated run does not report a
    // change.
    if (band.IsEmpty() || LongOf(band, kBandFlags) == kAlarmReportBandFlags) continue;
    band.SetProperty(kBandFlags, VT_I4, kAlarmReportBandFlags);
    changed = TRUE;
  }
  // Run last, because some of these rows use tools of the earlier tables as anchors or hold
  // further creations around them, such as the select-all entries in the list menus.
  run.Run(OlderLayoutRows());
  return changed;
}
