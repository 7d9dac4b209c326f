/*
 * Holds one decoded message, filled field by field as SetField matches each key. Numbers go
 * through ParseDecimal and names through the codec's UTF-8 conversion, while the guid keeps its
 * raw bytes. Unknown keys are ignored, and a repeated key overwrites the earlier value.
 */
#include "login/AorMessage.h"

#include "login/ClientMessagingCodec.h"

#include <QList>

AorMessage::AorMessage(std::int32_t messageKind, const ClientMessagingCodec& messageCodec)
    : kind(messageKind), codec(messageCodec) {}

void AorMessage::SetField(const std::string& key, const std::string& value) {
  if (key == "registrationID") {
    registrationId = ClientMessagingCodec::ParseDecimal(value);
  } else if (key == "type") {
    requestType = ClientMessagingCodec::ParseDecimal(value);
  } else if (key == "guid") {
    guid = value;
  } else if (key == "replyStatus") {
    replyStatus = ClientMessagingCodec::ParseDecimal(value);
  } else if (key == "aorName") {
    areaName = codec.FromUtf8(value);
  } else if (key == "userName") {
    userName = codec.FromUtf8(value);
  } else if (key == "senderUserName") {
    senderUserName = codec.FromUtf8(value);
  }
}

namespace {

// Characters as a reader counts them: a character outside the basic plane (an emoji) is one, not the two
// UTF-16 units it is stored in.
bool LongerThan(const CString& name, int characters) {
  // Units never number fewer than characters, so the cheap test settles short names without a
  // conversion. With a limit of 10, six emoji take 12 units but count as 6 and pass.
  return name.GetLength() > characters && name.qstr().toUcs4().size() > characters;
}

}  // namespace

bool AorMessage::HasOversizedText() const {
  return guid.size() > kMaxGuidBytes || LongerThan(areaName, kMaxNameLength) ||
         LongerThan(senderUserName, kMaxNameLength) || LongerThan(userName, kMaxNameLength);
}

std::size_t AorMessage::TextBytes() const {
  const auto wide = [](const CString& text) { return static_cast<std::size_t>(text.GetLength()) * sizeof(char16_t); };
  return guid.size() + wide(areaName) + wide(senderUserName) + wide(userName);
}
