/*
 * Checks both directions of the messaging codec: the JSON texts it writes for the server, and the
 * records it makes from the texts that come back. Outgoing texts are compared character by
 * character, or parsed again when escaping is the point. Incoming texts pass through two stages,
 * ParseText into a property tree and then ReadAorMessage into a record, and a text can be refused
 * at either one. The remaining tests call the static helpers, the UTF-8 conversions and SetField
 * directly. The tests share no state, since googletest builds a new fixture, and so a new codec,
 * for each one.
 */
#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <climits>

namespace {

class ClientMessagingCodecTest : public ::testing::Test {
 protected:
  // Uses EXPECT rather than ASSERT because an ASSERT cannot return from a function with a result.
  // After a failed parse the test therefore goes on with whatever the tree holds, and the message
  // shows the text and the reader's error.
  ClientMessagingCodec::Tree Parse(const std::string& text) {
    ClientMessagingCodec::Tree tree;
    std::string error;
    EXPECT_TRUE(codec.ParseText(text, tree, error)) << text << ": " << error;
    return tree;
  }
  // Null means that the text parsed but gave no record. A record keeps a reference to the codec
  // that read it, so it must not outlive the fixture.
  std::unique_ptr<AorMessage> Read(const std::string& text) { return codec.ReadAorMessage(Parse(text)); }

  ClientMessagingCodec codec;
};

TEST_F(ClientMessagingCodecTest, ClientTextsAreExact) {
  EXPECT_EQ(codec.FormatConnect(12, "S-1"), R"({"type":"connect","application":12,"sessionId":"S-1"})");
  // The comparison includes the blank before "cookie" and the constant cookie 2. The stop text has
  // no such blank and takes its cookie as an argument.
  EXPECT_EQ(codec.FormatStartClientMessaging("S-1"),
            R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
            R"("method":"StartClientMessaging","arguments":{"session":{"sessionId":"S-1"}}, "cookie":2})");
  EXPECT_EQ(codec.FormatStopClientMessaging(42, 7),
            R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
            R"("method":"StopClientMessaging","arguments":{"registrationID":42},"cookie":7})");
  EXPECT_EQ(codec.FormatDisconnect(2147483646), R"({"type":"disconnect","cookie":2147483646})");
}

TEST_F(ClientMessagingCodecTest, ReplyCarriesSenderUserNameOnlyWhenTheRequestHasOne) {
  const std::string head =
      R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
      R"("method":"AorRequestReplyMessage","arguments":{"registrationID":)";
  EXPECT_EQ(codec.FormatAorReply("g-1", CString(), 42, 1, 5),
            head + R"(42,"replyStatus":1,"guid":"g-1"},"cookie":5})");
  // Negative numbers are written as they are, and the one UTF-16 unit of the o-umlaut becomes the
  // two bytes C3 B6. An ordinary literal is needed here because a raw string would not interpret
  // the \x escapes.
  EXPECT_EQ(codec.FormatAorReply("g-1", CString(u"J\u00f6rg"), -3, -2, 9),
            head + "-3,\"replyStatus\":-2,\"guid\":\"g-1\",\"senderUserName\":\"J\xc3\xb6rg\"},\"cookie\":9}");
  // A name that is not valid UTF-16 cannot be converted; the member stays, empty.
  const char16_t lone[] = {u'a', 0xD800, 0};
  EXPECT_EQ(codec.FormatAorReply("g", CString(lone), 1, 2, 3),
            head + R"(1,"replyStatus":2,"guid":"g","senderUserName":""},"cookie":3})");
}

TEST_F(ClientMessagingCodecTest, ValuesFromOutsideAreEscapedAndTheTextStaysValidJson) {
  // Covers the quote, the backslash, a control character with a short escape and one without.
  const std::string guid = "a\"b\\c\n\x01";
  // Unescaped, this name would end its own string, close the arguments object and add a second
  // cookie of 1.
  const std::string reply = codec.FormatAorReply(guid, CString(u"x\"},\"cookie\":1,\"y"), 4, 1, 8);
  ClientMessagingCodec::Tree tree = Parse(reply);
  EXPECT_EQ(tree.get<std::string>("arguments.guid"), guid);
  EXPECT_EQ(tree.get<std::string>("arguments.senderUserName"), "x\"},\"cookie\":1,\"y");
  EXPECT_EQ(tree.get<std::string>("cookie"), "8");
  // A property tree keeps repeated keys side by side, so get alone could miss an injected member;
  // the count shows that there is just one.
  EXPECT_EQ(tree.count("cookie"), 1u);

  ClientMessagingCodec::Tree connect = Parse(codec.FormatConnect(1, "s\",\"application\":99,\"x\":\""));
  EXPECT_EQ(connect.get<std::string>("application"), "1");
  EXPECT_EQ(connect.count("application"), 1u);
  EXPECT_EQ(Parse(codec.FormatStartClientMessaging("q\"}")).get<std::string>("arguments.session.sessionId"), "q\"}");
}

TEST_F(ClientMessagingCodecTest, CookiesRunFromOneToOneBelowTheLargestAndWrap) {
  std::int32_t counter = 0;
  EXPECT_EQ(ClientMessagingCodec::NextCookie(counter), 1);
  EXPECT_EQ(ClientMessagingCodec::NextCookie(counter), 2);
  // Two steps before the wrap: 2147483645 gives 2147483646, the largest cookie handed out, and the
  // next call starts again at 1. Zero is skipped, which suits the reader, because an
  // acknowledgement with cookie 0 yields no record.
  counter = 2147483645;
  EXPECT_EQ(ClientMessagingCodec::NextCookie(counter), 2147483646);
  EXPECT_EQ(ClientMessagingCodec::NextCookie(counter), 1);
  EXPECT_EQ(counter, 1);
}

TEST_F(ClientMessagingCodecTest, LoginIsAcceptedOnlyForOkInAnyCase) {
  // The whole value has to match, so "oka" fails although it begins with "ok", and the member has
  // to be at the top level, so a login inside "response" does not count.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {R"({"login":"ok"})", true},    {R"({"login":"OK"})", true},   {R"({"login":"Ok"})", true},
      {R"({"login":"oK"})", true},    {R"({"login":"oka"})", false}, {R"({"login":""})", false},
      {R"({"login":"no"})", false},   {R"({"other":"ok"})", false},  {R"({"response":{"login":"ok"}})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(codec.IsLoginAccepted(Parse(c.text)), c.accepted) << c.text;
}

TEST_F(ClientMessagingCodecTest, ValidRequestIsReadWithAllFields) {
  // The text changes from a raw to an ordinary literal midway because the UTF-8 bytes of the
  // accented letter need \x escapes. The unknown member "extra" must not disturb the reading.
  auto m = Read(R"({"response":{"type":7,"aor":{"registrationID":42,"type":2,"guid":"G-1","replyStatus":1,)"
                "\"aorName\":\"Nord \xc3\xa9\",\"userName\":\"ann\",\"senderUserName\":\"bob\",\"extra\":1}}}");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, 7);
  EXPECT_EQ(m->registrationId, 42);
  EXPECT_EQ(m->requestType, 2);
  EXPECT_EQ(m->guid, "G-1");
  EXPECT_EQ(m->replyStatus, 1);
  EXPECT_EQ(m->areaName, CString(u"Nord \u00e9"));
  EXPECT_EQ(m->userName, CString(u"ann"));
  EXPECT_EQ(m->senderUserName, CString(u"bob"));
  EXPECT_EQ(&m->codec, &codec);
}

TEST_F(ClientMessagingCodecTest, RecordsDefaultAndLaterDuplicatesWin) {
  // Numbers arrive here as quoted strings and are still read. With replyStatus, type and userName
  // left out, the record keeps its defaults: 3, 1 and an empty name.
  auto m = Read(R"({"response":{"type":"7","aor":{"registrationID":"5","guid":"a","guid":"b",)"
                R"("aorName":"A","senderUserName":"s"}}})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->guid, "b");
  EXPECT_EQ(m->replyStatus, 3);
  EXPECT_EQ(m->requestType, 1);
  EXPECT_TRUE(m->userName.IsEmpty());
}

TEST_F(ClientMessagingCodecTest, ServerTextsThatYieldNoRecord) {
  const char* const cases[] = {
      // Requests failing validation.
      R"({"response":{"type":7,"aor":{"registrationID":1,"type":5,"guid":"g","aorName":"A","senderUserName":"s"}}})",
      R"({"response":{"type":7,"aor":{"registrationID":1,"type":0,"guid":"g","aorName":"A","senderUserName":"s"}}})",
      R"({"response":{"type":7,"aor":{"registrationID":1,"type":1,"guid":"g","aorName":"A"}}})",
      R"({"response":{"type":7,"aor":{"registrationID":0,"type":1,"guid":"g","aorName":"A","senderUserName":"s"}}})",
      R"({"response":{"type":7,"aor":{"registrationID":1,"type":1,"aorName":"A","senderUserName":"s"}}})",
      R"({"response":{"type":7,"aor":{"registrationID":1,"type":1,"guid":"g","senderUserName":"s"}}})",
      // Results need a guid and a registration id.
      R"({"response":{"type":8,"aorRequestResult":{"registrationID":1}}})",
      R"({"response":{"type":8,"aorRequestResult":{"guid":"g","registrationID":"abc"}}})",
      // Missing pieces and other types.
      R"({"response":{"type":7}})",
      R"({"response":{"type":8,"aor":{"registrationID":1,"guid":"g"}}})",
      R"({"response":{"aor":{}}})",
      R"({"type":7,"aor":{"registrationID":1,"guid":"g","aorName":"A","senderUserName":"s"}})",
      R"({"response":{"type":2,"registrationResult":{"registrationID":4}}})",
      R"({"response":{"type":6}})",
      // Acknowledgements need a non-zero top-level cookie.
      R"({"response":{"type":9,"cookie":17}})",
      R"({"response":{"type":9},"cookie":0})",
      R"({"response":{"type":9}})",
  };
  // Read also expects the parse to succeed, so these texts must stay well-formed JSON; the refusal
  // under test is the one in ReadAorMessage.
  for (const char* text : cases) EXPECT_FALSE(Read(text)) << text;
}

TEST_F(ClientMessagingCodecTest, NamesThatAreNotValidUtf8AreStoredEmpty) {
  // Fields are set directly because ParseText refuses invalid UTF-8, so such bytes could not get
  // this far through Read. One bad byte empties the whole name: "Nord" is not kept from
  // "Nord\xff".
  AorMessage m(7, codec);
  m.SetField("aorName", "Nord\xff");
  m.SetField("senderUserName", "\xc3");
  m.SetField("userName", "ok");
  EXPECT_TRUE(m.areaName.IsEmpty());
  EXPECT_TRUE(m.senderUserName.IsEmpty());
  EXPECT_EQ(m.userName, CString(u"ok"));
  // Lone surrogates written as escapes are refused by the reader itself.
  ClientMessagingCodec::Tree tree;
  std::string error;
  EXPECT_FALSE(codec.ParseText(R"({"senderUserName":"\ud800"})", tree, error));
}

TEST_F(ClientMessagingCodecTest, ResultNeedsOnlyGuidAndRegistrationId) {
  // "9x" counts as 9 because digits are read up to the first other character. "abc" has no leading
  // digit and is refused in the list above.
  auto m = Read(R"({"response":{"type":8,"aorRequestResult":{"guid":"g","registrationID":"9x"}}})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, 8);
  EXPECT_EQ(m->registrationId, 9);
  EXPECT_EQ(m->requestType, 1);
}

TEST_F(ClientMessagingCodecTest, AcknowledgementCarriesTheTopLevelCookie) {
  // An acknowledgement has no registration id of its own, so registrationId holds the cookie of
  // the reply it answers. The cookie stands before the response here, so member order must not
  // matter.
  auto m = Read(R"({"cookie":17,"response":{"type":9}})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, 9);
  EXPECT_EQ(m->registrationId, 17);
}

TEST_F(ClientMessagingCodecTest, DecimalsStopAtTheFirstOtherCharacter) {
  // Leading blanks and a sign are accepted, text without digits gives 0, and a value beyond 32
  // bits is held at the nearest limit instead of wrapping.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"42", 42},   {"  -7x", -7}, {"+3", 3},         {"", 0},
               {"abc", 0},   {"12.9", 12},  {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(ClientMessagingCodec::ParseDecimal(c.text), c.value) << c.text;
}

TEST_F(ClientMessagingCodecTest, TextsThatAreNotValidUtf8JsonAreRefused) {
  // The byte cases are, in order, a byte that UTF-8 never uses, an overlong form of "/", an
  // encoded surrogate (U+D800) and a three-byte sequence cut after two bytes.
  const char* const cases[] = {"", "not json", "{\"a\":1", "{\"a\":1} trailing", "{\"a\":\"\xff\"}",
                               "{\"a\":\"\xc0\xaf\"}", "{\"a\":\"\xed\xa0\x80\"}", "{\"a\":\"\xe2\x82\"}"};
  for (const char* text : cases) {
    ClientMessagingCodec::Tree tree;
    std::string error;
    EXPECT_FALSE(codec.ParseText(text, tree, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(ClientMessagingCodecTest, TextsNestedDeeperThanTheLimitAreRefusedBeforeParsing) {
  const int limit = ClientMessagingCodec::kMaxNesting;
  // Puts depth openers before a single 1 and as many closers after it: nested(2, "[", "]") gives
  // [[1]].
  const auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  // The value holds 100 brackets, an escaped quote and two braces, yet the real depth is 1. A
  // depth count that took the escaped quote for the end of the string would count the braces as
  // well.
  const std::string deepString = "{\"a\":\"" + std::string(100, '[') + "\\\"{{\"}";
  // The limit itself is still accepted. In the mixed cases the outer array uses one level, so
  // limit - 1 objects inside it reach the limit exactly and one more exceeds it.
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {nested(limit, "[", "]"), true},
      {nested(limit + 1, "[", "]"), false},
      {"[" + nested(limit - 1, "{\"a\":", "}") + "]", true},
      {"[" + nested(limit, "{\"a\":", "}") + "]", false},
      {nested(100000, "[", "]"), false},           // 200 KB, as deep as a hostile server makes it
      {std::string(100000, '['), false},           // never closed
      {deepString, true},                           // brackets inside a string, an escaped quote among them
      {"{\"a\":[],\"b\":" + nested(limit - 1, "[", "]") + "}", true},  // depth counts, not totals
  };
  for (const auto& c : cases) {
    ClientMessagingCodec::Tree tree;
    std::string error;
    // Only the first 80 characters are printed, as the longest text has 200001.
    EXPECT_EQ(codec.ParseText(c.text, tree, error), c.accepted) << c.text.substr(0, 80) << ": " << error;
  }
}

TEST_F(ClientMessagingCodecTest, Utf8ConversionsRejectInvalidInput) {
  // The emoji takes two UTF-16 units but one four-byte UTF-8 sequence, so the surrogate pair has
  // to be joined before it is encoded.
  EXPECT_EQ(codec.ToUtf8(CString(u"a\u00e9\U0001F600")), "a\xc3\xa9\xf0\x9f\x98\x80");
  const char16_t loneLow[] = {0xDC00, u'a', 0};
  // The valid "a" after the lone surrogate is lost too: a conversion gives the whole text or
  // nothing. An empty result therefore does not tell bad input from empty input, as the next line
  // shows.
  EXPECT_EQ(codec.ToUtf8(CString(loneLow)), "");
  EXPECT_EQ(codec.ToUtf8(CString()), "");
  EXPECT_EQ(codec.FromUtf8("a\xc3\xa9\xf0\x9f\x98\x80"), CString(u"a\u00e9\U0001F600"));
  EXPECT_TRUE(codec.FromUtf8("a\x80").IsEmpty());
  EXPECT_TRUE(codec.FromUtf8("\xf4\x90\x80\x80").IsEmpty());  // above U+10FFFF
}

}  // namespace
