/*
 * Maps a frame command to its handler's name by using the enum value as an index into a constant
 * table.
 */
#include "services/FrameServices.h"

namespace {

// The order must match FrameCommand entry for entry: kOnTrendsRefresh is 38 and finds
// "OnTrendsRefresh" at index 38. A surplus name does not compile, but a missing one leaves a null
// pointer at the end.
const char16_t* const kCommandNames[CFrameServices::kFrameCommandCount] = {
    u"ShowTheLoginDialog", u"ShowTheShortCutKeysDialog", u"OnToolsReset", u"OnResetSetToolbarsFromDefaultLayout",
    u"OnViewScrollBars", u"OnViewStatusBar", u"ShowHideViewInfoToolbar", u"ShowHideMenuBar",
    u"OnViewZoomToSelection", u"OnViewMousePanning", u"OnViewSelectSelection", u"SetFullScreenOff",
    u"ClearEnteredMenuItem", u"OnTrendsResetZoom", u"OnMeasReportsResetZoom",
    u"OnAlarmlisttemplate1ChangePresMode", u"OnAlarmlisttemplate2ChangePresMode", u"OnEventlistChangePresMode",
    u"OnTrendsChangeUpdateMode", u"OnMeasReportsChangeUpdateMode", u"OnBlockinglistGotoBeginning",
    u"OnTrendsMenuFirstPeriod", u"OnMeasReportsGotoFirstPeriod", u"OnUallistGotoBeginning",
    u"OnAlarmlisttemplateLatestalarm", u"OnEventlistGotoLastevent", u"OnBlockinglistGotoEnd",
    u"OnTrendsMenuLastPeriod", u"OnMeasReportsGotoLastPeriod", u"OnUallistGotoEnd",
    u"OnEventlistGotoPreviousEventSet", u"OnTrendsMenuPrevPeriod", u"OnMeasReportsGotoPrevPeriod",
    u"OnEventlistGotoNextEventSet", u"OnTrendsMenuNextPeriod", u"OnMeasReportsGotoNextPeriod",
    u"OnAlarmlisttemplate2Reset", u"OnBlockinglistRefresh", u"OnTrendsRefresh", u"OnMeasReportsRefresh",
    u"OnUallistRefresh",
};

}  // namespace

const char16_t* CFrameServices::FrameCommandName(FrameCommand command) {
  // An enum parameter can carry a cast integer, so both ends are checked; kFrameCommandCount
  // itself, 41, also gives the empty text.
  if (command < 0 || command >= kFrameCommandCount) return u"";
  return kCommandNames[command];
}
