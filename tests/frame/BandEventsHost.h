#pragma once
// A main frame on the built-in layout whose main bar's events reach it as the frame's event-sink map
// delivers them: BandOpen (81), BandClose (82) and BandMove (87) to the band-event handlers; the
// customize-tool click (329) and the menu-item enter and exit events (129, 130) do what the frame commands
// do with them (the running index of the chosen tool and its id classes; the name of the item entered).
// A logged-in user whose levels the test sets.
//
//   frametest::BandEventsHost host;
//   host.Rights({{"SKY_TOOLBAR_CUSTOMIZE", 1}});
//   host.Bar()->OnBandOpened(host.Band(u"miNavigate"));

#include "frame/FrameHost.h"
#include "platform/com/EventSink.h"
#include "substitutes/bar/BarCustomization.h"
#include "protocol/BarIds.h"

#include <gtest/gtest.h>

#include <map>

namespace frametest {

class BandEventsHost : public FrameHost {
 public:
  BandEventsHost() : FrameHost(QStringLiteral("bandevents")) {
    loaded = created && LoadDefault();
    if (!loaded) return;
    frame.GetActbarUtils().GetAllMainMenuBarNamesToVector();
    install.app.loggedIn = TRUE;
    install.app.m_viewKind = 0;
    m_sink->On(barctl::kEventBandOpen, [this](CDispArgs& a) { frame.OnActiveBarBandOpen(a.Dispatch(0), nullptr); });
    m_sink->On(barctl::kEventBandClose, [this](CDispArgs& a) { frame.OnActiveBarBandClose(a.Dispatch(0)); });
    m_sink->On(barctl::kEventBandMove, [this](CDispArgs& a) { frame.OnActiveBarBandMove(a.Dispatch(0)); });
    m_sink->On(barctl::kEventCustomizeToolClick, [this](CDispArgs& a) {
      LONG index = -1001;
      IDispatch* tool = a.Dispatch(0);
      if (!frame.GetToolRunningIndex(tool, index, frame.GetActBarPtr())) index = -1001;
      frame.m_settingCustInfo.iCustToolId = static_cast<int>(index);
      frame.IsBarToolIdInCustomRange(dynamic_cast<CBarTool*>(tool) ? dynamic_cast<CBarTool*>(tool)->Id() : -1);
    });
    m_sink->On(barctl::kEventMenuItemEnter, [this](CDispArgs& a) {
      if (auto* tool = dynamic_cast<CBarTool*>(a.Dispatch(0))) frame.m_sMenuItemEntered = tool->Name();
    });
    m_sink->On(barctl::kEventMenuItemExit, [this](CDispArgs&) { frame.m_sMenuItemEntered.Empty(); });
    loaded = m_sink->Advise(static_cast<IDispatch*>(Bar()), IID_IDispatch) != FALSE;
  }
  ~BandEventsHost() {
    if (Bar() && Bar()->Widget() && Bar()->Widget()->ShownPopup()) Bar()->Widget()->ShownPopup()->close();
    m_sink->Unadvise();
    m_sink->Release();
  }

  // The user's levels by group; every other group fails (no right).
  void Rights(const std::map<QString, int>& levels) { loginManager->levels = levels; }
  static std::map<QString, int> AllRights() {
    return {{"GENERAL", 5},          {"SKY_CONFIG_COMMANDS", 2},   {"SKY_AUTHORIZE", 2},
            {"SKY_MENU_CUSTOMIZE", 1}, {"SKY_TOOLBAR_CUSTOMIZE", 1}, {"TOOLS", 1},
            {"SKY_MANAGE_LAYOUTS", 2}, {"SKY_NOTEMARKER_HANDLING", 2}};
  }
  CBarCustomization& Customization() { return Bar()->Customization(); }
  // A tool of a band (borrowed), by name.
  CBarTool* Tool(const CString& band, const CString& name) {
    CBarBand* found = Band(band);
    return found ? found->Tools()->FindByName(name) : nullptr;
  }
  // Adds a tool to a band (borrowed).
  CBarTool* AddTool(const CString& band, LONG id, const CString& name, LONG controlType = 0,
                    const CString& text = CString()) {
    CBarTool* tool = CBarTool::Create(id, name);
    tool->Set(barctl::kToolControlType, COleVariant(controlType));
    tool->Set(DISPID_CAPTION, COleVariant(name));
    if (!text.IsEmpty()) tool->Set(barctl::kToolText, COleVariant(text));
    CBarTool* placed = Band(band)->Tools()->Append(tool);
    tool->Release();
    return placed;
  }

  bool loaded = false;

 private:
  CEventSink* m_sink = CEventSink::Create();
};

}  // namespace frametest
