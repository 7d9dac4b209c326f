#pragma once
// AorMessage: one area-of-responsibility message read from a server text: a request (kind 7), the result
// of a request (kind 8) or the acknowledgement of a client request (kind 9, the cookie in registrationId).
//
// A plain record; whoever receives one from the codec owns it. Not shared between threads while in use.

#include "platform/text/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ClientMessagingCodec;

struct AorMessage {
  // The longest texts a request may carry to the user: names as long as the request dialog shows them, and
  // a guid long enough for any identifier a server uses.
  static constexpr int kMaxNameLength = 256;  // characters (code points)
  static constexpr std::size_t kMaxGuidBytes = 128;

  AorMessage(std::int32_t messageKind, const ClientMessagingCodec& messageCodec);

  // Whether a text is longer than the limits above.
  bool HasOversizedText() const;
  // The bytes the record's texts hold in memory.
  std::size_t TextBytes() const;

  // Stores one member of a request or result object; keys compare exactly, unknown keys are ignored.
  // Names arrive as UTF-8; a name that is not valid UTF-8 is stored empty.
  void SetField(const std::string& key, const std::string& value);

  std::int32_t kind;
  std::int32_t replyStatus = 3;
  std::int32_t requestType = 1;
  std::string guid;  // kept byte for byte as read
  CString areaName;
  CString senderUserName;
  CString userName;
  std::int32_t registrationId = 0;
  const ClientMessagingCodec& codec;  // not owned
};
