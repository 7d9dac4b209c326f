/*
 * Builds the client's JSON texts from fixed patterns and turns the server's JSON texts into
 * checked AorMessage records. Incoming text passes through ParseText first; the Read functions
 * then look up members in the resulting tree, whose values are all strings, so numbers go through
 * ParseDecimal. Outgoing strings go through EscapeJson before they enter a text. Nothing is kept
 * between calls, and the cookie counter belongs to the caller.
 */
#include "login/ClientMessagingCodec.h"

#include "login/AorMessage.h"

#include <boost/format.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <climits>
#include <sstream>

namespace {

// In these boost::format patterns the quotes around %s belong to the pattern, so the argument must
// be escaped but not quoted.
const char kConnectText[] = R"({"type":"connect","application":%d,"sessionId":"%s"})";
const char kStartText[] =
    R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
    R"("method":"StartClientMessaging","arguments":{"session":{"sessionId":"%s"}}, "cookie":2})";
// boost::format goes by the argument's own type, so %ld accepts a 32-bit cookie.
const char kStopText[] =
    R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
    R"("method":"StopClientMessaging","arguments":{"registrationID":%d},"cookie":%ld})";
const char kDisconnectText[] = R"({"type":"disconnect","cookie":%ld})";
// Only the start of a text: both objects are still open, because FormatAorReply adds an optional
// member before it closes them.
const char kReplyHead[] =
    R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
    R"("method":"AorRequestReplyMessage","arguments":{"registrationID":)";

// The highest cookie NextCookie gives; staying one below INT32_MAX keeps its addition from
// overflowing.
const std::int32_t kLastCookie = INT32_MAX - 1;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Expects a code point that is not a surrogate and not above U+10FFFF; ToUtf8 makes sure of that.
// Example: U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the UTF-8 sequence starting at `i`, or 0 when it is not a well-formed one (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i) {
  // char may be signed; without the cast, bytes from 0x80 up would compare as negative numbers.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // Four lead bytes narrow this range: E0 needs A0 or more (below that is overlong), ED at most 9F
  // (above are surrogates), F0 needs 90 or more (overlong again), F4 at most 8F (the end at
  // U+10FFFF). C0 and C1 could only start overlong forms and are rejected as lead bytes.
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read, since a sequence may be cut off by the end
  // of the text.
  if (i + len > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return len;
}

// Looks at direct children only; a dot in the key is not a path separator. The pointer leads into
// the tree and is good only while the tree stays unchanged.
const ClientMessagingCodec::Tree* FindChild(const ClientMessagingCodec::Tree& tree, const char* key) {
  const auto it = tree.find(key);
  if (it == tree.not_found()) return nullptr;
  return &it->second;
}

// userName is not required. A registrationId of 0 counts as absent, which is also what
// ParseDecimal makes of a text without digits.
bool IsValidRequest(const AorMessage& m) {
  return m.requestType >= 1 && m.requestType <= 4 && !m.guid.empty() && !m.areaName.IsEmpty() &&
         !m.senderUserName.IsEmpty() && m.registrationId != 0;
}

bool IsValidResult(const AorMessage& m) { return !m.guid.empty() && m.registrationId != 0; }

}  // namespace

std::string ClientMessagingCodec::ToUtf8(const CString& text) const {
  const QString& q = text.qstr();
  std::string out;
  out.reserve(static_cast<std::size_t>(q.size()));
  for (qsizetype i = 0; i < q.size(); ++i) {
    const char16_t c = q.at(i).unicode();
    // A low surrogate seen here has no high one before it, because a proper pair is consumed whole
    // below.
    if (IsLowSurrogate(c)) return std::string();
    if (!IsHighSurrogate(c)) {
      AppendUtf8(out, c);
      continue;
    }
    if (i + 1 >= q.size() || !IsLowSurrogate(q.at(i + 1).unicode())) return std::string();
    const char16_t low = q.at(++i).unicode();
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00));
  }
  return out;
}

CString ClientMessagingCodec::FromUtf8(const std::string& text) const {
  // Checked beforehand because QString::fromUtf8 replaces malformed bytes with U+FFFD instead of
  // failing.
  if (text.empty() || !IsValidUtf8(text)) return CString();
  return CString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ClientMessagingCodec::ToUtf8String(const CString& text) const {
  try {
    return ToUtf8(text);
  } catch (...) {
    return std::string();
  }
}

std::string ClientMessagingCodec::QuoteValue(const std::string& value) const {
  // Only the pattern is scanned for directives, so a percent sign inside the value is harmless.
  return (boost::format("\"%s\"") % EscapeJson(value)).str();
}

std::string ClientMessagingCodec::FormatConnect(std::int32_t applicationNumber, const std::string& sessionId) const {
  return (boost::format(kConnectText) % applicationNumber % EscapeJson(sessionId)).str();
}

std::string ClientMessagingCodec::FormatStartClientMessaging(const std::string& sessionId) const {
  return (boost::format(kStartText) % EscapeJson(sessionId)).str();
}

std::string ClientMessagingCodec::FormatAorReply(const std::string& guid, const CString& userName,
                                                 std::int32_t registrationId, std::int32_t replyStatus,
                                                 std::int32_t cookie) const {
  std::string text = kReplyHead;
  text += std::to_string(registrationId);
  text += ",\"replyStatus\":" + std::to_string(replyStatus);
  text += ",\"guid\":" + QuoteValue(guid);
  // Emptiness is judged on the UTF-16 name: a name that cannot be converted is still sent, as "".
  if (!userName.IsEmpty()) text += ",\"senderUserName\":" + QuoteValue(ToUtf8String(userName));
  // The first brace closes "arguments", which makes the cookie a member of the outer object.
  text += "},\"cookie\":" + std::to_string(cookie);
  text += "}";
  return text;
}

std::string ClientMessagingCodec::FormatStopClientMessaging(std::int32_t registrationId, std::int32_t cookie) const {
  return (boost::format(kStopText) % registrationId % cookie).str();
}

std::string ClientMessagingCodec::FormatDisconnect(std::int32_t cookie) const {
  return (boost::format(kDisconnectText) % cookie).str();
}

bool ClientMessagingCodec::ParseText(const std::string& text, Tree& tree, std::string& error) const {
  if (!IsValidUtf8(text)) {
    error = "not valid UTF-8";
    return false;
  }
  // NestingDepth stops counting at kMaxNesting + 1, which is enough to fail this test.
  if (NestingDepth(text, kMaxNesting) > kMaxNesting) {
    error = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
    return false;
  }
  try {
    std::istringstream in(text);
    // Parsing into a local tree and swapping on success leaves the caller's tree untouched when
    // the reader throws.
    Tree parsed;
    boost::property_tree::read_json(in, parsed);
    tree.swap(parsed);
    return true;
  } catch (const boost::property_tree::json_parser_error& e) {
    error = e.message() + " at line " + std::to_string(e.line());
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

// When only "type" is missing, the result is false although `response` is already set, so callers
// must go by the return value. responseType is then 1, which is none of the ResponseType values.
bool ClientMessagingCodec::ReadResponseType(const Tree& tree, const Tree*& response,
                                            std::int32_t& responseType) const {
  responseType = 1;
  response = FindChild(tree, "response");
  if (!response) return false;
  const Tree* type = FindChild(*response, "type");
  if (!type) return false;
  responseType = ParseDecimal(type->data());
  return true;
}

bool ClientMessagingCodec::ReadCookie(const Tree& tree, std::int32_t& cookie) const {
  const Tree* node = FindChild(tree, "cookie");
  if (!node) return false;
  cookie = ParseDecimal(node->data());
  return true;
}

bool ClientMessagingCodec::IsLoginAccepted(const Tree& tree) const {
  const Tree* login = FindChild(tree, "login");
  if (!login) return false;
  const std::string& value = login->data();
  // An exact match apart from case: surrounding blanks make it fail.
  return value.size() == 2 && (value[0] == 'o' || value[0] == 'O') && (value[1] == 'k' || value[1] == 'K');
}

// Gives null for a missing response, a type without a record, a missing object or a failed
// validity check, so a caller never sees a half-filled record.
std::unique_ptr<AorMessage> ClientMessagingCodec::ReadAorMessage(const Tree& tree) const {
  const Tree* response = nullptr;
  std::int32_t type = 0;
  if (!ReadResponseType(tree, response, type)) return nullptr;

  if (type == kAcknowledgement) {
    std::int32_t cookie = 0;
    // NextCookie never gives 0, so 0 cannot acknowledge one of its cookies.
    if (!ReadCookie(tree, cookie) || cookie == 0) return nullptr;
    auto ack = std::make_unique<AorMessage>(kAcknowledgement, *this);
    ack->registrationId = cookie;
    return ack;
  }

  const char* member = type == kAorRequest ? "aor" : type == kAorRequestResult ? "aorRequestResult" : nullptr;
  if (!member) return nullptr;
  const Tree* object = FindChild(*response, member);
  if (!object) return nullptr;

  auto message = std::make_unique<AorMessage>(type, *this);
  for (const auto& field : *object) message->SetField(field.first, field.second.data());

  // Checked only after the loop, because the members may come in any order.
  const bool valid = type == kAorRequest ? IsValidRequest(*message) : IsValidResult(*message);
  if (!valid) return nullptr;
  return message;
}

std::int32_t ClientMessagingCodec::NextCookie(std::int32_t& counter) {
  // A counter that is negative or at its end restarts at 1. The update is not synchronized; the
  // caller must keep two threads from advancing one counter.
  counter = counter >= kLastCookie || counter < 0 ? 1 : counter + 1;
  return counter;
}

std::int32_t ClientMessagingCodec::ParseDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops the 64-bit value from growing without end. 2147483648 itself must pass, because with a
    // minus sign it is INT32_MIN exactly; without one it is cut to INT32_MAX below.
    if (value > static_cast<std::int64_t>(INT32_MAX) + 1) break;  // saturated either way
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

bool ClientMessagingCodec::IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = Utf8SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Counts brackets without matching their kinds, which is left to the JSON reader. Example:
// {"a":"[["} has depth 1, since the brackets inside the string do not count.
int ClientMessagingCodec::NestingDepth(const std::string& text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character, a quote included
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      // Surplus closing brackets are ignored, or they would hide later opening ones: "]{[" counts
      // as 2, but would count as 1 if the depth could go negative.
      --depth;
    }
  }
  return deepest;
}

// Works byte by byte and leaves bytes from 0x80 up as they are, so UTF-8 passes through unchanged;
// it does not check that the input is valid UTF-8.
std::string ClientMessagingCodec::EscapeJson(const std::string& value) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(value.size() + 2);
  for (const char ch : value) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out;
}
