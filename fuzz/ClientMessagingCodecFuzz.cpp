// The client-messaging codec on any server text: the checks before parsing, the JSON reader and every
// reading of a parsed text the client makes.
#include "FuzzSupport.h"
#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"

#include <boost/property_tree/ptree.hpp>

namespace {

// Inputs the JSON reader took as a server text.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const ClientMessagingCodec codec;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ClientMessagingCodec::ParseDecimal(text);
  codec.FromUtf8(text);
  ClientMessagingCodec::Tree tree;
  std::string error;
  if (!codec.ParseText(text, tree, error)) return 0;
  reached();
  std::int32_t cookie = 0;
  codec.ReadCookie(tree, cookie);
  codec.IsLoginAccepted(tree);
  const ClientMessagingCodec::Tree* response = nullptr;
  std::int32_t type = 0;
  codec.ReadResponseType(tree, response, type);
  if (auto message = codec.ReadAorMessage(tree)) {
    // A request is answered with the values it brought: the reply must be a text the codec reads again.
    const std::string reply = codec.FormatAorReply(message->guid, message->senderUserName, message->registrationId,
                                                   1, cookie);
    ClientMessagingCodec::Tree again;
    if (!codec.ParseText(reply, again, error)) __builtin_trap();
  }
  return 0;
}
