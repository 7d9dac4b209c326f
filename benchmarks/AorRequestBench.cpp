// A request pushed by the client-messaging server until its dialog shows in the main frame: the server's
// text, the network thread, the posted notice and the dialog built and shown. Goal: under 200 ms.

#include "benchmarks/support/DemoWorkplace.h"
#include "login/AorHandlingDlg.h"

#include "WsTestServer.h"

#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string Request(int n) {
  return R"({"response":{"type":7,"aor":{"registrationID":42,"type":1,"guid":"G-)" + std::to_string(n) +
         R"(","aorName":"North","userName":"ann","senderUserName":"bob"}}})";
}

void BM_PushedRequestShowsItsDialog(benchmark::State& state) {
  benchsupport::DemoWorkplace workplace;
  if (!workplace.Ready()) {
    state.SkipWithError("the demo workplace could not be set up");
    return;
  }
  testenv::TestMainFrame* frame = &workplace.Frame();
  CLoginHandler* handler = &workplace.Handler();
  handler->SetNoticeWindow(frame->GetSafeHwnd());

  WsTestServer server;
  server.SetResponder([](const std::string& text) -> std::vector<std::string> {
    if (text.find("\"connect\"") != std::string::npos) return {R"({"login":"ok"})"};
    if (text.find("StartClientMessaging") != std::string::npos)
      return {R"({"response":{"type":2,"registrationResult":{"registrationID":42}}})"};
    return {};
  });
  ClientMessagingSession& session = handler->GetMessagingSession();
  session.Start(false, 1, u"S-1", handler, CString::FromUtf8(server.Uri()), u"");
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!session.IsRegistered() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  if (!session.IsRegistered()) {
    state.SkipWithError("the session did not register");
    return;
  }

  // Each shown dialog is rejected at once; the frame then sends the answer and waits for the next request.
  const auto shownDialog = [frame]() -> CAorHandlingDlg* {
    CAorHandlingDlg* dialog = frame->m_pAorHandlingDlg.get();
    return dialog && dialog->GetSafeHwnd() && dialog->GetWidget()->isVisible() && dialog->GetResult() == 0 ? dialog
                                                                                                          : nullptr;
  };
  int next = 0;
  for (auto _ : state) {
    server.SendText(Request(next++));
    const auto bound = std::chrono::steady_clock::now() + 5s;
    CAorHandlingDlg* dialog = nullptr;
    while (!(dialog = shownDialog()) && std::chrono::steady_clock::now() < bound) platform::ui::PumpMessages();
    if (!dialog) {
      state.SkipWithError("the dialog did not show");
      break;
    }
    state.PauseTiming();  // the answer is not part of the showing
    dialog->OnCancel();
    while (frame->m_pAorHandlingDlg && std::chrono::steady_clock::now() < bound) platform::ui::PumpMessages();
    state.ResumeTiming();
  }
  session.Stop();
}
BENCHMARK(BM_PushedRequestShowsItsDialog)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
