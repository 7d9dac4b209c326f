// Message boxes: button sets and result codes, the answering seam, boxes from worker threads, a real box
// closed by its buttons and by Esc, and a box its owner asks while the owner takes no input is answered.

#include "BoxOpening.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

using testenv::WhenBoxOpens;

using platform::ui::MessageBoxRequest;

class UiMessageBox : public ::testing::Test {
 protected:
  void SetUp() override { platform::ui::ClearShownMessageBoxes(); }
  void TearDown() override { platform::ui::SetMessageBoxAnswerer({}); }
};

TEST_F(UiMessageBox, ButtonSetsGiveTheirResultCodesInOrder) {
  struct Case {
    UINT style;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {MB_OK, {IDOK}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
      {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO | MB_ICONEXCLAMATION, {IDYES, IDNO}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
      {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
      {7, {IDOK}},
      {15, {IDOK}},
  };
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (const auto& b : platform::ui::DefaultButtons(c.style)) ids.push_back(b.id);
    EXPECT_EQ(ids, c.ids) << c.style;
  }
  EXPECT_EQ(IDCLOSE, 8);
  EXPECT_EQ(IDHELP, 9);
}

TEST_F(UiMessageBox, AnswererGetsWhatWouldShowAndEveryBoxIsRecorded) {
  MessageBoxRequest seen;
  platform::ui::SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    seen = r;
    return IDNO;
  });
  EXPECT_EQ(MessageBox(nullptr, u"Delete it?", u"Title", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
  EXPECT_EQ(seen.text, CString(u"Delete it?"));
  EXPECT_EQ(seen.caption, CString(u"Title"));
  EXPECT_EQ(seen.style, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
  ASSERT_EQ(seen.buttons.size(), 2u);
  EXPECT_EQ(seen.buttons[1].caption, CString(u"No"));

  MessageBoxRequest custom;
  custom.text = u"x";
  custom.caption = u"Skylet";
  custom.buttons = {{IDOK, u"Gut"}};
  platform::ui::ShowMessageBox(custom);
  const auto shown = platform::ui::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].buttons[0].caption, CString(u"Gut"));
}

TEST_F(UiMessageBox, WorkerThreadBoxIsAnsweredOnTheMainThread) {
  Qt::HANDLE answeredOn = nullptr;
  platform::ui::SetMessageBoxAnswerer([&](const MessageBoxRequest&) {
    answeredOn = QThread::currentThreadId();
    return IDRETRY;
  });
  std::atomic<int> result{0};
  std::thread worker([&] { result = AfxMessageBox(u"Server lost", MB_RETRYCANCEL | MB_ICONERROR); });
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return result.load() != 0; }, 5000));
  worker.join();
  EXPECT_EQ(result.load(), IDRETRY);
  EXPECT_EQ(answeredOn, QThread::currentThreadId());
}

TEST_F(UiMessageBox, RealBoxReturnsTheClickedButtonWithTitleAndCaptions) {
  QString title;
  QStringList captions;
  WhenBoxOpens([&](QMessageBox* box) {
    title = box->windowTitle();
    for (QAbstractButton* b : box->buttons()) captions << b->text();
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == "Nein") b->click();
    }
  });
  MessageBoxRequest r;
  r.text = u"Weiter?";
  r.caption = u"Skylet";
  r.style = MB_YESNO;
  r.buttons = {{IDYES, u"Ja"}, {IDNO, u"Nein"}};
  EXPECT_EQ(platform::ui::ShowMessageBox(r), IDNO);
  EXPECT_EQ(title, QString("Skylet"));
  EXPECT_TRUE(captions.contains("Ja"));
  EXPECT_TRUE(captions.contains("Nein"));
}

TEST_F(UiMessageBox, EscapeGivesCancelWhenTheSetHasCancel) {
  WhenBoxOpens([](QMessageBox* box) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
  });
  EXPECT_EQ(MessageBox(nullptr, u"Save?", u"t", MB_YESNOCANCEL), IDCANCEL);
}

// A window disabled while it starts (or made to wait) asks a question: the box is a window of its own and
// takes its answer at once, whether the owner was disabled before the box came or while it shows.
TEST_F(UiMessageBox, ABoxOfADisabledOwnerTakesItsAnswer) {
  CWnd owner;
  ASSERT_TRUE(owner.Create(nullptr, u"owner", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
  owner.ShowWindow(SW_SHOW);
  owner.EnableWindow(FALSE);
  bool enabledWhenShown = false;
  bool enabledAfterOwnerDisabledAgain = false;
  WhenBoxOpens([&](QMessageBox* box) {
    enabledWhenShown = box->isEnabled();
    owner.EnableWindow(TRUE);
    owner.EnableWindow(FALSE);
    enabledAfterOwnerDisabledAgain = box->isEnabled();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
  });
  // Return takes the default button, No; a box that ignored the key would end as Yes when the test closes it.
  EXPECT_EQ(MessageBox(owner.GetSafeHwnd(), u"End the session?", u"t", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_TRUE(enabledWhenShown);
  EXPECT_TRUE(enabledAfterOwnerDisabledAgain);
  EXPECT_FALSE(owner.IsWindowEnabled()) << "the owner itself stays disabled";
  owner.DestroyWindow();
}

}  // namespace
