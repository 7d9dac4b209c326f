#pragma once
// ClientMessagingCodec: the language spoken with the server's client-messaging service. Builds every text
// the client sends and reads the server's JSON texts into AorMessage records.
//
// Stateless and thread-safe: the session owns one, and the client and every record refer to it.
// Every value placed into a text is escaped as JSON requires, because guids and user names come from the
// server and the session identifier from the base system.

#include "platform/text/String.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

struct AorMessage;

class ClientMessagingCodec {
 public:
  using Tree = boost::property_tree::ptree;

  // Response types of the member "type" of the server's "response" object.
  enum ResponseType : std::int32_t {
    kRegistrationResult = 2,
    kAorRequest = 7,
    kAorRequestResult = 8,
    kAcknowledgement = 9,
  };

  // UTF-16 to UTF-8; an empty input or one holding an unpaired surrogate gives an empty text.
  std::string ToUtf8(const CString& text) const;
  // UTF-8 to UTF-16; an empty input or one that is not valid UTF-8 gives an empty text.
  CString FromUtf8(const std::string& text) const;
  // ToUtf8 that never throws: any failure gives an empty string.
  std::string ToUtf8String(const CString& text) const;
  // The value between double quotes, escaped as a JSON string.
  std::string QuoteValue(const std::string& value) const;

  // The texts the client sends.
  std::string FormatConnect(std::int32_t applicationNumber, const std::string& sessionId) const;
  std::string FormatStartClientMessaging(const std::string& sessionId) const;
  std::string FormatAorReply(const std::string& guid, const CString& userName, std::int32_t registrationId,
                             std::int32_t replyStatus, std::int32_t cookie) const;
  std::string FormatStopClientMessaging(std::int32_t registrationId, std::int32_t cookie) const;
  std::string FormatDisconnect(std::int32_t cookie) const;

  // Deepest nesting of objects and arrays a server text may have.
  static constexpr int kMaxNesting = 32;

  // Parses one server text into a tree of string values. False, with the reason in `error`, when the
  // text is not valid UTF-8, nested deeper than kMaxNesting or not valid JSON; never throws. The depth is
  // checked before the JSON reader sees the text, whose recursion would otherwise end on the stack.
  bool ParseText(const std::string& text, Tree& tree, std::string& error) const;

  // Finds "response" and its "type". On success `response` points into `tree`.
  bool ReadResponseType(const Tree& tree, const Tree*& response, std::int32_t& responseType) const;
  // The top-level "cookie".
  bool ReadCookie(const Tree& tree, std::int32_t& cookie) const;
  // True when the top-level "login" is "ok" in any letter case.
  bool IsLoginAccepted(const Tree& tree) const;
  // A validated record of kind 7, 8 or 9, or null.
  std::unique_ptr<AorMessage> ReadAorMessage(const Tree& tree) const;

  // Advances a cookie counter and gives the new cookie: 1, 2, ..., 2147483646, 1, ...
  static std::int32_t NextCookie(std::int32_t& counter);
  // Leading blanks, an optional sign, then digits up to the first other character; 0 without digits;
  // saturates at the 32-bit limits.
  static std::int32_t ParseDecimal(const std::string& text);
  static bool IsValidUtf8(const std::string& text);
  // The deepest nesting of brackets ("{", "[") outside quoted strings; counting stops past `limit`.
  static int NestingDepth(const std::string& text, int limit);
  static std::string EscapeJson(const std::string& value);
};
