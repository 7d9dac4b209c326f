// The demo's messaging service (scripts/demo-messaging, started by the run command) with the workplace's own
// WebSocket client: the service writes the web interface's key into the machine's registry, the client
// trusts the certificate authority named there, registers, gets a request that passes its checks, and the
// answer is acknowledged; when the service ends, its key values and its authority's file are gone.

#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"
#include "login/WebSocketCallbacks.h"
#include "login/WebSocketClient.h"

#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

const CString kWebKey = u"SOFTWARE\\Norvik\\Products\\Kelvane Pro\\Ostrel";

// The client's calls arrive on its network thread: what they bring is kept under a mutex.
class DemoServiceListener : public CWebSocketCallbacks {
 public:
  void OnRegistered() override { Keep([this] { registered = true; }); }
  void OnFailed() override { Keep([this] { failed = true; }); }
  void OnClosed() override {}
  void OnMessage(std::unique_ptr<AorMessage> message) override { Keep([&] { messages.push_back(std::move(message)); }); }

  // The first message of that kind, waiting for it at most 30 s.
  const AorMessage* WaitForKind(std::int32_t kind) {
    const AorMessage* found = nullptr;
    testenv::WaitFor([&] {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (const auto& message : messages) {
        if (message->kind == kind && !found) found = message.get();
      }
      return found != nullptr || failed;
    }, 30000);
    return found;
  }

  bool registered = false;
  bool failed = false;
  std::vector<std::unique_ptr<AorMessage>> messages;

 private:
  template <typename F>
  void Keep(F change) {
    std::lock_guard<std::mutex> lock(m_mutex);
    change();
  }
  std::mutex m_mutex;
};

CString WebValue(const char16_t* name) {
  CString value;
  return platform::registry::ReadString(HKEY_LOCAL_MACHINE, kWebKey, name, &value) ? value : CString();
}

TEST(DemoMessagingServiceTest, TheWorkplacesClientRegistersGetsARequestAndItsAnswerIsAcknowledged) {
  const QString ready = testenv::NewScratchFolder("demo-messaging") + "/ready";
  QProcess service;
  service.setProcessChannelMode(QProcess::ForwardedChannels);
  service.start("/usr/bin/python3", {testenv::SourceFolder() + "/scripts/demo-messaging", "--machine",
                                     testenv::MachineFolder(), "--delay", "0", "--ready", ready});
  ASSERT_TRUE(service.waitForStarted());
  ASSERT_TRUE(testenv::WaitFor([&] { return QFile(ready).size() > 0 || service.state() != QProcess::Running; }, 30000));
  ASSERT_GT(QFile(ready).size(), 0) << "the service did not become reachable";

  const CString address = WebValue(u"WebOriginsWs");
  const CString caFile = WebValue(u"WebOriginsCaFile");
  EXPECT_EQ(WebValue(u"Encrypted"), CString(u"True"));
  ASSERT_TRUE(address.qstr().startsWith("wss://127.0.0.1:")) << address.qstr().toStdString();
  ASSERT_TRUE(QFile::exists(caFile.qstr()));
  {
    DemoServiceListener listener;
    const ClientMessagingCodec codec;
    WebSocketClient client(true, &listener, codec);
    client.SetCaFile(caFile.ToUtf8());
    client.Connect(address.ToUtf8(), WebValue(u"WebOriginsURL").ToUtf8(), 1, "DEMO-SESSION-1");
    const AorMessage* request = listener.WaitForKind(7);
    ASSERT_NE(request, nullptr) << "no valid request; the TLS check or the registration failed: " << listener.failed;
    EXPECT_TRUE(listener.registered);
    EXPECT_EQ(request->requestType, 1);
    EXPECT_EQ(request->registrationId, client.GetRegistrationId());
    EXPECT_FALSE(request->areaName.IsEmpty());
    ASSERT_FALSE(client.Send(codec.FormatAorReply(request->guid, CString(u"OPERATOR"), request->registrationId, 1, 3)));
    const AorMessage* acknowledgement = listener.WaitForKind(9);
    ASSERT_NE(acknowledgement, nullptr);
    EXPECT_EQ(acknowledgement->registrationId, 3) << "the acknowledged cookie";
  }

  service.terminate();
  ASSERT_TRUE(service.waitForFinished(30000));
  EXPECT_EQ(service.exitCode(), 0);
  EXPECT_TRUE(WebValue(u"WebOriginsWs").IsEmpty());
  EXPECT_TRUE(WebValue(u"WebOriginsCaFile").IsEmpty());
  EXPECT_FALSE(QFile::exists(caFile.qstr())) << "the authority's folder is removed";
}

}  // namespace
