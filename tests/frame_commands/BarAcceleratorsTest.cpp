// The bar's keys: every key that a shown tool carries belongs to exactly one action of the window (a menu
// item and a toolbar button with one key would make the key do nothing), on the built-in layout's first
// rendering, after the bar refreshed its tools in place and after it rendered anew (while the old widgets
// wait for their deletion), and on the layout of each demo user after his login on the demo installation.
// That a key press runs its command: BarInputAppTest.

#include "CommandHost.h"

#include "BarInput.h"

#include "TestEnv.h"

// The demo workplace of the benchmarks, on the demo installation of this source tree.
#define CORVANE_DEMO_SOURCE (testenv::SourceFolder() + QStringLiteral("/demo"))
#include "benchmarks/support/DemoWorkplace.h"

#include <QAction>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// For each key that the bar's shown tools carry, the actions of the window that carry it.
std::map<QString, int> ActionsPerKey(CActiveBarControl* bar, QWidget* window) {
  std::set<QString> shownTools;
  for (const QAction* action : window->findChildren<QAction*>()) shownTools.insert(action->objectName());
  std::map<QString, int> perKey;
  for (const CBarBand* band : bar->Bands()->Items()) {
    for (const CBarTool* tool : band->Tools()->Items()) {
      if (!tool->Shortcut().IsEmpty() && shownTools.count(tool->Name().qstr()) != 0)
        perKey[QKeySequence(tool->Shortcut().qstr()).toString()] = 0;
    }
  }
  for (const QAction* action : window->findChildren<QAction*>()) {
    const QString key = action->shortcut().toString();
    if (!key.isEmpty()) ++perKey[key];
  }
  return perKey;
}

void ExpectOneActionPerKey(CActiveBarControl* bar, QWidget* window) {
  const std::map<QString, int> perKey = ActionsPerKey(bar, window);
  EXPECT_GE(perKey.size(), 10u) << "the layout's keys are shown";
  for (const auto& key : perKey) EXPECT_EQ(key.second, 1) << key.first.toStdString();
}

CActiveBarControl* BarOf(CMainFrame& frame) {
  return dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch());
}

TEST(BarAcceleratorsTest, EveryKeyHasOneActionThroughRefreshesAndNewRenderings) {
  frametest::CommandHost host;
  ASSERT_TRUE(host.loaded);
  QWidget* window = host.frame.GetWidget();
  ASSERT_TRUE(barinput::Activate(window));
  host.Bar()->Relayout();
  ExpectOneActionPerKey(host.Bar(), window);
  // A tool's caption changes: the bar refreshes its tools in place.
  host.BarTool(32780)->Set(barctl::kToolCaption, COleVariant(CString(u"Zoom In ")));
  host.Bar()->Relayout();
  ExpectOneActionPerKey(host.Bar(), window);
  // A toolbar is hidden: the bar renders anew; the old widgets go when the event loop runs.
  host.Band(u"tbMain")->Set(barctl::kBandVisible, COleVariant(false));
  host.Bar()->Relayout();
  ExpectOneActionPerKey(host.Bar(), window);
  barinput::Settle();
  ExpectOneActionPerKey(host.Bar(), window);
}

TEST(BarAcceleratorsTest, EachDemoUsersLayoutHasOneActionPerKey) {
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  struct User {
    const char16_t* name;
    const char16_t* password;
    const char16_t* role;
  };
  for (const User& user : {User{u"OPERATOR", u"Operator-1", u"OPERATOR"}, User{u"ENGINEER", u"Engineer-2", u"ENGINEER"},
                           User{u"ADMIN", u"Admin-5", u"ADMINISTRATOR"}}) {
    SCOPED_TRACE(CString(user.name).ToUtf8());
    benchsupport::DemoWorkplace demo;
    ASSERT_TRUE(demo.Ready());
    ASSERT_EQ(demo.Handler().LoginToSystem(u"DEMO", user.name, user.password, user.role, nullptr, FALSE, FALSE, TRUE,
                                           CLoginHandler::kUserLogin),
              S_OK);
    QWidget* window = demo.Frame().GetWidget();
    ASSERT_TRUE(barinput::Activate(window));
    BarOf(demo.Frame())->Relayout();
    barinput::Settle();
    ExpectOneActionPerKey(BarOf(demo.Frame()), window);
    demo.Logout();
  }
  platform::ui::SetMessageBoxAnswerer({});
}

}  // namespace
