#pragma once
// A main frame for tests that watches the frame's stand-ins: each stand-in reached is recorded by name (and
// shown to `observer`), and one whose name the frame's list lacks fails the test. The layout shadowing is
// recorded the same way before it runs, and so are the view configuration's saving and loading, the
// interaction mode, the colour events, the pictures toolbar's fill and the removal of the run-time bar items.
// The preconfiguration queries of the band events answer what the test put into m_standInPreconfs and
// m_standInReports.
//
//   testenv::StandInLog<CMainFrame> frame;
//   frame.m_standInPreconfs[u"ALARM"] = {{u"App1"}, {u"Mine"}};
//   ... EXPECT_THAT(frame.StandInCalls(), Contains(CString(u"RebuildReportsMenu")));

#include "services/AppServices.h"
#include "frame/MainFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace testenv {

template <class Frame>
class StandInLog : public Frame {
 public:
  using Frame::Frame;

  // The stand-ins reached since the last Clear, by name, in order.
  const std::vector<CString>& StandInCalls() const { return m_standInCalls; }
  void ClearStandInCalls() { m_standInCalls.clear(); }
  // A step of the test's own (an outside call, say) into the same record, to see the order of both.
  void Note(const CString& step) { m_standInCalls.push_back(step); }
  std::function<void(const CString&)> observer;

  struct StandInPreconfs {
    std::vector<CString> app;
    std::vector<CString> user;
  };
  // By list kind ("ALARM", "EVENT", "BLOCKING", "UAL") and "TRENDS".
  std::map<CString, StandInPreconfs> m_standInPreconfs;
  // Application captions, groups, names, then the user's.
  std::vector<CString> m_standInReports[6];

  // What the view history's caption update was given last.
  CString m_sViewArrTitle;
  CString m_sViewArrDisplay;
  BOOL UpdateViewArrInfo(const CString& title, const CString& displayName) override {
    m_sViewArrTitle = title;
    m_sViewArrDisplay = displayName;
    return Frame::UpdateViewArrInfo(title, displayName);
  }

  // The layout shadowing is watched like a stand-in (recorded, shown to `observer`), then runs.
  BOOL ShadowLayoutFiles(BOOL layoutFiles, BOOL settingsFile, BOOL backupFiles) override {
    Watch(u"ShadowLayoutFiles");
    return Frame::ShadowLayoutFiles(layoutFiles, settingsFile, backupFiles);
  }

  // The pictures toolbar's fill and the removal of the run-time items are watched the same way, then run.
  void DoPicSpecFolderBrowsing(BOOL noRelayout) override {
    Watch(u"DoPicSpecFolderBrowsing");
    Frame::DoPicSpecFolderBrowsing(noRelayout);
  }
  void RebuildReportsMenu(BOOL destroyFileMenus, BOOL updateBusbarTools) override {
    Watch(u"RebuildReportsMenu");
    Frame::RebuildReportsMenu(destroyFileMenus, updateBusbarTools);
  }
  // The view configuration, the interaction mode and the colour events are watched the same way.
  int DoTheViewConfigSaving(BOOL globalDefault, BOOL fullScreen, BOOL noShadowing) override {
    Watch(u"DoTheViewConfigSaving");
    return Frame::DoTheViewConfigSaving(globalDefault, fullScreen, noShadowing);
  }
  void DoTheViewConfigLoading(BOOL fullScreen) override {
    Watch(u"DoTheViewConfigLoading");
    Frame::DoTheViewConfigLoading(fullScreen);
  }
  void MakeZoomSelectPanStates(int mode, int kind, int toggle) override {
    Watch(u"MakeZoomSelectPanStates");
    Frame::MakeZoomSelectPanStates(mode, kind, toggle);
  }
  void SubscribeColorEvent(int trend, int report) override {
    Watch(u"SubscribeColorEvent");
    Frame::SubscribeColorEvent(trend, report);
  }

  // The preconfiguration queries are watched too; a frame without the base system's objects answers
  // nothing, so what the test put in m_standInPreconfs follows the frame's own answer.
  void GetListPreconfs(const CString& listKind, std::vector<CString>& appNames,
                       std::vector<CString>& userNames) override {
    Watch(u"GetListPreconfs");
    Frame::GetListPreconfs(listKind, appNames, userNames);
    Append(listKind, appNames, userNames);
  }
  void GetTrendsPreconfs(std::vector<CString>& appNames, std::vector<CString>& userNames) override {
    Watch(u"GetTrendsPreconfs");
    Frame::GetTrendsPreconfs(appNames, userNames);
    Append(CString(u"TRENDS"), appNames, userNames);
  }
  std::vector<CString> GetMeasReportStructuredPreconfs(std::vector<CString>& appCaptions,
                                                       std::vector<CString>& appGroups,
                                                       std::vector<CString>& appNames,
                                                       std::vector<CString>& userCaptions,
                                                       std::vector<CString>& userGroups,
                                                       std::vector<CString>& userNames) override {
    Watch(u"GetMeasReportStructuredPreconfs");
    Frame::GetMeasReportStructuredPreconfs(appCaptions, appGroups, appNames, userCaptions, userGroups, userNames);
    if (!::IsUserLoggedIn()) return {};
    std::vector<CString>* lists[6] = {&appCaptions, &appGroups, &appNames, &userCaptions, &userGroups, &userNames};
    for (int i = 0; i < 6; ++i) {
      lists[i]->insert(lists[i]->end(), m_standInReports[i].begin(), m_standInReports[i].end());
    }
    std::vector<CString> captions(appCaptions);
    captions.insert(captions.end(), userCaptions.begin(), userCaptions.end());
    return captions;
  }

 private:
  void Watch(const char16_t* name) {
    m_standInCalls.emplace_back(name);
    if (observer) observer(CString(name));
  }
  void Append(const CString& kind, std::vector<CString>& appNames, std::vector<CString>& userNames) {
    const auto it = m_standInPreconfs.find(kind);
    if (it == m_standInPreconfs.end()) return;
    appNames.insert(appNames.end(), it->second.app.begin(), it->second.app.end());
    userNames.insert(userNames.end(), it->second.user.begin(), it->second.user.end());
  }

  std::vector<CString> m_standInCalls;
};

}  // namespace testenv
