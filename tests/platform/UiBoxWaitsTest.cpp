// A box that waits for its answer: a window's close or logout that comes meanwhile runs only once the box has
// been answered and its caller has returned (a second close changes nothing), kept steps run in the order they
// came, and a notice in turn opens after the box; a step nobody at the window asked for closes the box first,
// which its caller finds cancelled and stderr tells; a box asked by a dialog outlives the dialog's destruction;
// and a window's life token tells its caller, after the loop, that the window ended.

#include "BoxOpening.h"
#include "StderrCapture.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowLife.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

using testenv::WhenBoxOpens;

void ClickButton(QMessageBox* box, const QString& caption) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == caption) b->click();
  }
}

class UiBoxWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_window.Create(nullptr, u"window", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    m_window.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
  }
  CWnd m_window;
  std::vector<std::string> m_order;
};

TEST_F(UiBoxWaits, ACloseWhileABoxWaitsRunsOnceTheBoxIsAnsweredAndASecondChangesNothing) {
  bool keptFirst = false;
  bool keptSecond = false;
  WhenBoxOpens([&](QMessageBox* box) {
    EXPECT_FALSE(platform::ui::NothingWaits());
    keptFirst = platform::ui::KeepCloseUntilBoxAnswered(m_window.GetWidget(), true, true, [&] { m_order.push_back("close"); });
    keptSecond = platform::ui::KeepCloseUntilBoxAnswered(m_window.GetWidget(), true, true, [&] { m_order.push_back("second"); });
    EXPECT_TRUE(box->isVisible()) << "the close leaves the box as it is";
    ClickButton(box, "OK");
  });
  EXPECT_EQ(MessageBox(m_window.GetSafeHwnd(), u"Can not open file nope.v", u"t", MB_OK), IDOK);
  m_order.push_back("answered");
  EXPECT_TRUE(keptFirst);
  EXPECT_TRUE(keptSecond);
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return m_order.size() >= 2; }, 5000));
  EXPECT_EQ(m_order, (std::vector<std::string>{"answered", "close"}));
  // Nothing waits now: a close acts at once.
  EXPECT_TRUE(platform::ui::NothingWaits());
  EXPECT_FALSE(platform::ui::KeepCloseUntilBoxAnswered(m_window.GetWidget(), true, true, [] {}));
}

TEST_F(UiBoxWaits, AStepNobodyAskedForClosesTheBoxFirstAndStderrTellsIt) {
  bool kept = false;
  WhenBoxOpens([&](QMessageBox*) {
    kept = platform::ui::KeepUntilBoxAnswered(m_window.GetWidget(), u"automatic logout", false, true,
                                              [&] { m_order.push_back("logout"); });
  });
  testenv::StderrCapture capture;
  const int result = MessageBox(m_window.GetSafeHwnd(), u"The shortcuts could not be written.", u"t", MB_OK);
  m_order.push_back("returned");
  const QString said = capture.Text();
  EXPECT_TRUE(kept);
  EXPECT_EQ(result, IDCANCEL) << "a box nobody answered is no OK";
  EXPECT_TRUE(said.contains("The box \"t\" was not answered (it was closed first): The shortcuts could not be written."))
      << said.toStdString();
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return m_order.size() >= 2; }, 5000));
  EXPECT_EQ(m_order, (std::vector<std::string>{"returned", "logout"}));
}

// A kept close the operator asked for gives way to an end nobody asked for: the box is closed first and the
// end runs before the close (which would ask its question and keep the end waiting behind it).
TEST_F(UiBoxWaits, AnEndNobodyAskedForGoesBeforeAKeptClose) {
  WhenBoxOpens([&](QMessageBox*) {
    platform::ui::KeepCloseUntilBoxAnswered(m_window.GetWidget(), true, true, [&] { m_order.push_back("close"); });
    platform::ui::KeepUntilBoxAnswered(m_window.GetWidget(), u"exit", false, true, [&] { m_order.push_back("exit"); });
  });
  EXPECT_EQ(MessageBox(m_window.GetSafeHwnd(), u"Can not open file nope.v", u"t", MB_OK), IDCANCEL);
  m_order.push_back("returned");
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return m_order.size() >= 3; }, 5000));
  EXPECT_EQ(m_order, (std::vector<std::string>{"returned", "exit", "close"}));
}

// Kept steps run in the order they came, also against a step that comes while older ones still wait for their
// turn after the answer: it goes behind them, whichever way it is kept (a logout, a posted message's handler).
TEST_F(UiBoxWaits, AStepThatComesWhileKeptStepsWaitGoesBehindThem) {
  QWidget* window = m_window.GetWidget();
  auto step = [&](const char* name) { return [this, name] { m_order.push_back(name); }; };
  bool keptLate = false;
  WhenBoxOpens([&](QMessageBox* box) {
    platform::ui::KeepUntilBoxAnswered(window, u"first", true, true, [&, window] {
      m_order.push_back("first");
      // Comes from the loop after the first ran, while the second still waits.
      QTimer::singleShot(0, window, [&, window] {
        keptLate = platform::ui::KeepUntilBoxAnswered(window, u"late", true, true, step("late"));
        if (!keptLate) m_order.push_back("late");  // runs now, as its caller would run it
      });
    });
    platform::ui::KeepInTurn(window, u"second", false, step("second"));
    ClickButton(box, "OK");
  });
  EXPECT_EQ(MessageBox(m_window.GetSafeHwnd(), u"Can not open file nope.v", u"t", MB_OK), IDOK);
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return m_order.size() >= 3; }, 5000));
  EXPECT_TRUE(keptLate);
  EXPECT_EQ(m_order, (std::vector<std::string>{"first", "second", "late"}));
}

// A notice that a step going on while a box waits has to tell (a start's first display that is not there) does
// not open inside the box: the step goes on at once, and the notice opens once the box is answered.
TEST_F(UiBoxWaits, ANoticeInTurnOpensOnceTheWaitingBoxIsAnswered) {
  int inTurn = 0;
  bool noticeInside = true;
  WhenBoxOpens([&](QMessageBox* box) {
    {
      const platform::ui::NoticesInTurn notices;
      inTurn = MessageBox(m_window.GetSafeHwnd(), u"bay9.v was not found.", u"t", MB_OK | MB_ICONERROR);
    }
    noticeInside = QApplication::activeModalWidget() != box;
    m_order.push_back("step");
    WhenBoxOpens([&](QMessageBox* notice) {
      m_order.push_back(notice->text().toStdString());
      ClickButton(notice, "OK");
    });
    ClickButton(box, "OK");
  });
  EXPECT_EQ(MessageBox(m_window.GetSafeHwnd(), u"Can not open file nope.v", u"t", MB_OK), IDOK);
  m_order.push_back("answered");
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return m_order.size() >= 3; }, 5000));
  EXPECT_EQ(inTurn, IDOK);
  EXPECT_FALSE(noticeInside);
  EXPECT_EQ(m_order, (std::vector<std::string>{"step", "answered", "bay9.v was not found."}));
}

// A loop no box scope registers (a toolkit dialog's own exec()) waits as a box does, and a step nobody asked
// for ends it first as rejected.
TEST_F(UiBoxWaits, AToolkitDialogsOwnLoopIsABoxAndIsClosedFirst) {
  QDialog dialog(m_window.GetWidget());
  bool waited = false;
  bool kept = false;
  QTimer::singleShot(0, &dialog, [&] {
    waited = !platform::ui::NothingWaits();
    kept = platform::ui::KeepUntilBoxAnswered(m_window.GetWidget(), u"automatic logout", false, true,
                                              [&] { m_order.push_back("logout"); });
  });
  QTimer::singleShot(5000, &dialog, [&] { dialog.accept(); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  m_order.push_back("returned");
  EXPECT_TRUE(waited);
  EXPECT_TRUE(kept);
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return m_order.size() >= 2; }, 5000));
  EXPECT_EQ(m_order, (std::vector<std::string>{"returned", "logout"}));
}

TEST_F(UiBoxWaits, ABoxADialogAskedOutlivesTheDialogsDestruction) {
  ASSERT_NE(CDialogTemplate::Find(188), nullptr);
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(188, &m_window));
  dialog.ShowWindow(SW_SHOW);
  bool survived = false;
  WhenBoxOpens([&](QMessageBox* box) {
    QPointer<QWidget> widget = dialog.GetWidget();
    QPointer<QMessageBox> guard(box);
    dialog.DestroyWindow();
    delete widget.data();
    survived = guard && guard->isVisible();
    if (guard) ClickButton(guard, "OK");
  });
  EXPECT_EQ(MessageBox(dialog.GetSafeHwnd(), u"Could not be written.", u"t", MB_OK), IDOK);
  EXPECT_TRUE(survived) << "the dialog's destruction took its box along";
}

TEST_F(UiBoxWaits, TheLifeTokenTellsTheCallerThatItsWindowEnded) {
  const CWindowLife life(&m_window);
  EXPECT_TRUE(life.Alive());
  WhenBoxOpens([&](QMessageBox* box) {
    m_window.DestroyWindow();
    ClickButton(box, "OK");
  });
  MessageBox(nullptr, u"text", u"t", MB_OK);
  EXPECT_FALSE(life.Alive());
  auto* gone = new CWnd;
  ASSERT_TRUE(gone->Create(nullptr, u"gone", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
  const CWindowLife ofDeleted(gone);
  delete gone;
  EXPECT_FALSE(ofDeleted.Alive());
}

}  // namespace
