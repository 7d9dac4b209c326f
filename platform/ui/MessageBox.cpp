#include "platform/ui/MessageBox.h"

#include "platform/trace/Trace.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowStacking.h"
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
platform::ui::MessageBoxAnswerer g_answerer;
std::vector<platform::ui::MessageBoxRequest> g_shown;
constexpr std::size_t kMaxRecorded = 256;

void Record(const platform::ui::MessageBoxRequest& request) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_shown.size() >= kMaxRecorded) g_shown.erase(g_shown.begin());
  g_shown.push_back(request);
}

QMessageBox::Icon IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::ButtonRole RoleOf(int id) {
  switch (id) {
    case IDOK:
    case IDYES:
    case IDRETRY:
    case IDTRYAGAIN:
    case IDCONTINUE: return QMessageBox::AcceptRole;
    case IDNO: return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT:
    case IDCLOSE: return QMessageBox::RejectRole;
    case IDHELP: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

// A box shows at most this many characters of its text: what it names (a display name handed over by another
// program, a path) may be megabytes long, which a box cannot show and would lay out again at every size it
// tries. A longer text keeps its beginning and its end, with an ellipsis between.
constexpr qsizetype kMaxShownChars = 2000;
constexpr qsizetype kShownEndChars = 500;

CString Bounded(const CString& text) {
  const QString& whole = text.qstr();
  if (whole.size() <= kMaxShownChars) return text;
  qsizetype head = kMaxShownChars - kShownEndChars;
  if (whole.at(head - 1).isHighSurrogate()) --head;
  qsizetype tail = kShownEndChars;
  if (whole.at(whole.size() - tail).isLowSurrogate()) --tail;
  return CString(whole.left(head) + QStringLiteral(" \u2026 ") + whole.right(tail));
}

// The button that Esc or the window's close button chooses: Cancel when there is one, OK for a lone OK.
int EscapeId(const std::vector<platform::ui::MessageBoxButton>& buttons) {
  for (const auto& b : buttons) {
    if (b.id == IDCANCEL) return IDCANCEL;
  }
  if (buttons.size() == 1 && buttons.front().id == IDOK) return IDOK;
  return 0;
}

// The window a box belongs to: its owner's window, or for a dialog the window the dialog belongs to. A
// dialog may be destroyed while the box waits (its caller ended it before it asked), and would take the box
// along; the window's own end waits for the box (KeptCloses.h).
QWidget* WindowOfBox(CWnd* owner) {
  QWidget* window = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
  while (window && platform::ui::IsDialogWindow(window)) {
    QWidget* above = window->parentWidget();
    if (!above) {
      CWnd* main = AfxGetMainWnd();
      QWidget* mainWindow = main && main->GetWidget() ? main->GetWidget()->window() : nullptr;
      return mainWindow != window ? mainWindow : nullptr;
    }
    window = above->window();
  }
  return window;
}

// A box that tells something and that the operator could not answer is not lost without a word: stderr says it.
void SayUnanswered(const platform::ui::MessageBoxRequest& request, const char* why) {
  const QByteArray caption = request.caption.qstr().toLocal8Bit();
  const QByteArray text = request.text.qstr().toLocal8Bit();
  std::fprintf(stderr, "The box \"%s\" was not answered (%s): %s\n", caption.constData(), why, text.constData());
  std::fflush(stderr);
}

int g_noticesInTurn = 0;

int ShowOnThisThread(const platform::ui::MessageBoxRequest& request);

// A notice (OK alone: it asks nothing) asked under NoticesInTurn while a box waits is kept, to open once that box
// is answered, in the order it came; true when it was.
bool KeptForItsTurn(const platform::ui::MessageBoxRequest& request) {
  const bool notice = request.buttons.size() == 1 && request.buttons.front().id == IDOK;
  if (g_noticesInTurn == 0 || !notice || platform::ui::NothingWaits()) return false;
  QWidget* window = WindowOfBox(CWnd::FromHandle(request.owner));
  if (!window) {
    CWnd* main = AfxGetMainWnd();
    window = main ? main->GetWidget() : nullptr;
  }
  TRACE(u"The notice \"%s\" waits its turn: a box waits\n", request.text);
  return platform::ui::KeepInTurn(window, u"notice", false, [request] { ShowOnThisThread(request); });
}

int ShowOnThisThread(const platform::ui::MessageBoxRequest& request) {
  // Once the program ends, nobody is asked, and nothing waits for a turn that will not come.
  auto queue = CMessageQueue::CurrentIfAny();
  if (!(queue && queue->ModalLoopsEnding()) && KeptForItsTurn(request)) return IDOK;
  platform::ui::MessageBoxAnswerer answerer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    answerer = g_answerer;
  }
  Record(request);
  TRACE(u"MessageBox(...), %s\n", request.text);
  if (queue && queue->ModalLoopsEnding()) {
    SayUnanswered(request, "the program is ending");
    return IDCANCEL;
  }
  if (answerer) return answerer(request);

  QWidget* parent = WindowOfBox(CWnd::FromHandle(request.owner));
  // On the heap: the owner's window may go while the box is open, and takes its children along.
  QPointer<QMessageBox> box(new QMessageBox(IconOf(request.style), request.caption.qstr(), request.text.qstr(),
                                            QMessageBox::NoButton, parent));
  box->setTextFormat(Qt::PlainText);
  if (request.style & (MB_TOPMOST | MB_SYSTEMMODAL)) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (const auto& b : request.buttons) made.emplace_back(box->addButton(b.caption.qstr(), RoleOf(b.id)), b.id);
  const std::size_t defIndex = static_cast<std::size_t>((request.style & MB_DEFMASK) >> 8);
  if (defIndex < made.size()) box->setDefaultButton(static_cast<QPushButton*>(made[defIndex].first));
  const int escapeId = EscapeId(request.buttons);
  for (const auto& m : made) {
    if (m.second == escapeId) box->setEscapeButton(m.first);
  }
  platform::ui::RunModalDialog(box);
  // Ended from outside (the program is ending, its window went, a step closed it first): nobody answered it,
  // and its caller finds it cancelled.
  if (!box) {
    SayUnanswered(request, "it was destroyed");
    return IDCANCEL;
  }
  const bool ending = CMessageQueue::ForCurrentThread()->ModalLoopsEnding();
  QAbstractButton* clicked = ending ? nullptr : box->clickedButton();
  int result = IDCANCEL;
  for (const auto& m : made) {
    if (m.first == clicked) result = m.second;
  }
  delete box;
  if (!clicked) SayUnanswered(request, ending ? "the program is ending" : "it was closed first");
  return result;
}

}  // namespace

namespace platform::ui {

std::vector<MessageBoxButton> DefaultButtons(UINT style) {
  const CString ok(u"OK"), cancel(u"Cancel"), abort(u"Abort"), retry(u"Retry"), ignore(u"Ignore"), yes(u"Yes"),
      no(u"No"), tryAgain(u"Try Again"), cont(u"Continue");
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, ok}, {IDCANCEL, cancel}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, abort}, {IDRETRY, retry}, {IDIGNORE, ignore}};
    case MB_YESNOCANCEL: return {{IDYES, yes}, {IDNO, no}, {IDCANCEL, cancel}};
    case MB_YESNO: return {{IDYES, yes}, {IDNO, no}};
    case MB_RETRYCANCEL: return {{IDRETRY, retry}, {IDCANCEL, cancel}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, cancel}, {IDTRYAGAIN, tryAgain}, {IDCONTINUE, cont}};
    default: return {{IDOK, ok}};
  }
}

CString ApplicationTitle() {
  const CString name = CWinApp::AppName();
  return name.IsEmpty() ? CString(u"Error") : name;
}

int ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxRequest full = request;
  full.text = Bounded(full.text);
  if (full.buttons.empty()) full.buttons = DefaultButtons(full.style);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return ShowOnThisThread(full);
  // A worker's box runs on the main thread; the worker waits for the answer.
  int result = 0;
  QMetaObject::invokeMethod(app, [&] { result = ShowOnThisThread(full); }, Qt::BlockingQueuedConnection);
  return result;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_answerer = std::move(answerer);
}

NoticesInTurn::NoticesInTurn() { ++g_noticesInTurn; }
NoticesInTurn::~NoticesInTurn() { --g_noticesInTurn; }

std::vector<MessageBoxRequest> ShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_shown;
}

void ClearShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_shown.clear();
}

}  // namespace platform::ui

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  platform::ui::MessageBoxRequest request;
  request.owner = owner;
  request.text = CString(text);
  request.caption = caption ? CString(caption) : platform::ui::ApplicationTitle();
  request.style = type;
  return platform::ui::ShowMessageBox(request);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  CWnd* main = AfxGetMainWnd();
  return MessageBox(main ? main->m_hWnd : nullptr, text, nullptr, type);
}
int AfxMessageBox(const CString& text, UINT type, UINT helpId) { return AfxMessageBox(text.GetString(), type, helpId); }
