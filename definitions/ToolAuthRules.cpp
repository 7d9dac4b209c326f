#include "definitions/ToolAuthRules.h"

#include <iterator>

namespace {

using Rule = CToolAuthRules::Rule;

constexpr const char16_t kGeneral[] = u"GENERAL";
constexpr const char16_t kTools[] = u"TOOLS";
constexpr const char16_t kAlarms[] = u"ALARM_HANDLING";
constexpr const char16_t kEvents[] = u"EVENT_HANDLING";
constexpr const char16_t kTrends[] = u"TREND_HANDLING";
constexpr const char16_t kNotes[] = u"SKY_NOTEMARKER_HANDLING";
constexpr const char16_t kAlarmsCustomize[] = u"SKY_ALARMS_CUSTOMIZE";
constexpr const char16_t kEventsCustomize[] = u"SKY_EVENTS_CUSTOMIZE";
constexpr const char16_t kBlockingsCustomize[] = u"SKY_BLOCKINGS_CUSTOMIZE";
constexpr const char16_t kUalCustomize[] = u"SKY_UAL_CUSTOMIZE";
constexpr const char16_t kTrendsCustomize[] = u"SKY_TRENDS_CUSTOMIZE";
constexpr const char16_t kReportsCustomize[] = u"SKY_REPORTS_CUSTOMIZE";
constexpr const char16_t kToolbarCustomize[] = u"SKY_TOOLBAR_CUSTOMIZE";
constexpr const char16_t kTopology[] = u"SKY_TOPOLOGY_HANDLING";

// Single ids are written as ranges of one.
#define ONE(id, group, level) {id, id, group, level}

const Rule kRules[] = {
    // System tools: tool manager, process graphics editor, engineering tool.
    ONE(32793, kTools, 2), ONE(32792, kTools, 2), ONE(64088, kTools, 2),
    // The base system's control panel; user management; the user activity log view and its export.
    ONE(32691, kGeneral, 2), ONE(32783, kGeneral, 5), ONE(7525, kGeneral, 5), ONE(7566, kGeneral, 1),
    // Custom notes: project, application, user.
    {54200, 54299, kGeneral, 5}, {54300, 54399, kNotes, 2}, {54400, 54499, kNotes, 1},
    // Note marker symbols 1 to 5.
    ONE(33053, kNotes, 1), ONE(33056, kNotes, 1), ONE(33059, kNotes, 1), ONE(33062, kNotes, 1),
    ONE(33065, kNotes, 1),
    // Event comment; event list export.
    ONE(35580, kEvents, 1), ONE(64027, kEvents, 1),
    // Audible alarm acknowledgement; alarm row acknowledgement.
    ONE(35583, kAlarms, 1), ONE(32906, kAlarms, 1),
    // Acknowledge all, page and alarm in the alarm list; alarm list export of both templates.
    ONE(32850, kAlarms, 1), ONE(62201, kAlarms, 1), ONE(32867, kAlarms, 1), ONE(62207, kAlarms, 1),
    ONE(32851, kAlarms, 1), ONE(62202, kAlarms, 1), ONE(32868, kAlarms, 1), ONE(62208, kAlarms, 1),
    ONE(62242, kAlarms, 1), ONE(62243, kAlarms, 1), ONE(62246, kAlarms, 1), ONE(62247, kAlarms, 1),
    ONE(64021, kAlarms, 1), ONE(64024, kAlarms, 1),
    // Blocking list export.
    ONE(64030, u"BLOCKING_HANDLING", 1),
    // Clear the trend log; save a trend preconfiguration; export the trend list.
    ONE(32937, kTrends, 2), ONE(30985, kTrends, 1), ONE(33028, kTrends, 1),
    // Export the measurement report list.
    ONE(60033, u"REPORTS", 1),
    // Change password.
    ONE(64075, u"PASSWORD_HANDLING", 1),
    // Alarm list templates 1 and 2: headers yes, no, toggle; info fields yes, no, toggle.
    ONE(32701, kAlarmsCustomize, 1), ONE(32702, kAlarmsCustomize, 1), ONE(32700, kAlarmsCustomize, 1),
    ONE(32897, kAlarmsCustomize, 1), ONE(32898, kAlarmsCustomize, 1), ONE(32855, kAlarmsCustomize, 1),
    ONE(32704, kAlarmsCustomize, 1), ONE(32705, kAlarmsCustomize, 1), ONE(32703, kAlarmsCustomize, 1),
    ONE(32875, kAlarmsCustomize, 1), ONE(32876, kAlarmsCustomize, 1), ONE(32871, kAlarmsCustomize, 1),
    // Event list headers and info fields.
    ONE(32707, kEventsCustomize, 1), ONE(32708, kEventsCustomize, 1), ONE(32706, kEventsCustomize, 1),
    ONE(32839, kEventsCustomize, 1), ONE(32840, kEventsCustomize, 1), ONE(32838, kEventsCustomize, 1),
    // Blocking list headers and info fields.
    ONE(32710, kBlockingsCustomize, 1), ONE(32711, kBlockingsCustomize, 1),
    ONE(32709, kBlockingsCustomize, 1), ONE(32891, kBlockingsCustomize, 1),
    ONE(32892, kBlockingsCustomize, 1), ONE(32890, kBlockingsCustomize, 1),
    // User activity log headers and info fields.
    ONE(7563, kUalCustomize, 1), ONE(7560, kUalCustomize, 1),
    // Trend hairline yes, no, toggle; legend; curves.
    ONE(30989, kTrendsCustomize, 1), ONE(30990, kTrendsCustomize, 1), ONE(30988, kTrendsCustomize, 1),
    ONE(62306, kTrendsCustomize, 1), ONE(33010, kTrendsCustomize, 1), ONE(62231, kTrendsCustomize, 1),
    // Measurement report hairline, legend, curves.
    ONE(60075, kReportsCustomize, 1), ONE(62309, kReportsCustomize, 1), ONE(60000, kReportsCustomize, 1),
    ONE(62279, kReportsCustomize, 1),
    // Lock toolbars; toolbars from the default layout.
    ONE(33100, kToolbarCustomize, 1), ONE(40020, kToolbarCustomize, 1),
    // Busbar colouring start, stop, indicate loops, start or stop.
    ONE(30996, kTopology, 1), ONE(30997, kTopology, 1), ONE(30998, kTopology, 1), ONE(62271, kTopology, 1),
};

#undef ONE

// Customize, change menu font, save layout, reset icons, reset, reset localizations.
const int kCustomizeCommands[] = {32815, 33195, 5139, 62077, 40026, 40023};

}  // namespace

const CToolAuthRules::Rule* CToolAuthRules::FindRule(int toolId) {
  for (const Rule& rule : kRules) {
    if (toolId >= rule.firstId && toolId <= rule.lastId) return &rule;
  }
  return nullptr;
}

bool CToolAuthRules::IsCustomizeCommand(int toolId) {
  for (int id : kCustomizeCommands) {
    if (id == toolId) return true;
  }
  return false;
}

const CToolAuthRules::Rule* CToolAuthRules::Rules(int& count) {
  count = static_cast<int>(std::size(kRules));
  return kRules;
}
