// The bar's keys on the real frame: every key that a tool of the built-in layout carries belongs to exactly
// one action of the window (a menu item and a toolbar button with one key would make it do nothing), on the
// first rendering, after the bar refreshed its tools in place and after it rendered anew; a key press runs
// its command. The demo users' layouts are the same walk after a login on the demo installation
// (BarAcceleratorsDemoTest).

#include "CommandHost.h"

#include "BarInput.h"

#include "protocol/CommandIds.h"

#include <QAction>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// For each key the layout's shown tools carry, the actions of the window that carry it.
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

class BarAcceleratorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    ASSERT_TRUE(barinput::Activate(Window()));
    host.Bar()->Relayout();
    ASSERT_TRUE(barinput::WaitFor([] { return true; }));
  }
  QWidget* Window() { return host.frame.GetWidget(); }
  frametest::CommandHost host;
};

TEST_F(BarAcceleratorsTest, EveryKeyHasOneActionThroughRefreshesAndNewRenderings) {
  ExpectOneActionPerKey(host.Bar(), Window());
  // A tool's caption changes: the bar refreshes its tools in place.
  host.BarTool(32780)->Set(barctl::kToolCaption, COleVariant(CString(u"Zoom In ")));
  host.Bar()->Relayout();
  ExpectOneActionPerKey(host.Bar(), Window());
  // A toolbar is hidden: the bar renders anew, while the old widgets wait for their deletion.
  host.Band(u"tbMain")->Set(barctl::kBandVisible, COleVariant(false));
  host.Bar()->Relayout();
  ExpectOneActionPerKey(host.Bar(), Window());
  ASSERT_TRUE(barinput::WaitFor([] { return true; }));
  ExpectOneActionPerKey(host.Bar(), Window());

  // A key press reaches the command of its tool.
  host.frame.commands.clear();
  QTest::keyClick(Window(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  ASSERT_TRUE(barinput::WaitFor([this] { return !host.frame.commands.empty(); }));
  EXPECT_EQ(host.frame.commands, std::vector<UINT>({cmd::kViewZoomIn}));
}

}  // namespace
