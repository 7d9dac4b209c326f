// Texts quoted for the base system's script expressions: every text the literal can carry comes back from
// the evaluator exactly as it was, whatever it holds; a text with a line break or another control character
// is refused.

#include "foundation/ScriptText.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/ScriptEvaluator.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

QVariant Evaluate(const CString& program, long* status) {
  CInstallation installation;
  QMap<QString, QString> variables;
  CScriptEvaluator evaluator(installation, variables);
  QVariant value;
  *status = evaluator.Run(program.qstr(), &value);
  return value;
}

TEST(ScriptText, QuotedTextComesBackFromTheEvaluatorUnchanged) {
  const char16_t* texts[] = {
      u"",
      u"Station1.v",
      u"say \"hi\"",
      u"\"",
      u"\"\"\"",
      u"C:\\kn\\apl\\DEMO\\PICT\\bay 1.v",
      u"ends with backslash\\",
      u"\") #return \"injected",
      u"%v and #return 5",
      u"tab\there",
      u"Zähler ≥ 5",
  };
  for (const char16_t* text : texts) {
    CString literal;
    ASSERT_TRUE(CScriptText::Quote(text, literal)) << CString(text).ToUtf8();
    long status = -1;
    const QVariant value = Evaluate(u"#return " + literal, &status);
    EXPECT_EQ(0, status) << literal.ToUtf8();
    EXPECT_EQ(QString::fromUtf16(text), value.toString()) << literal.ToUtf8();
  }
}

TEST(ScriptText, QuotedTextIsOneArgumentOfAnExpression) {
  CString literal;
  ASSERT_TRUE(CScriptText::Quote(u"a\", \"b", literal));
  EXPECT_EQ(CString(u"\"a\"\", \"\"b\""), literal);
  long status = -1;
  // With the quote doubled the comparison sees one text, not two arguments around a comma.
  EXPECT_TRUE(Evaluate(u"#return " + literal + u" == \"a\"\", \"\"b\"", &status).toBool());
  EXPECT_EQ(0, status);
}

TEST(ScriptText, RefusesWhatALiteralCannotCarry) {
  const char16_t* texts[] = {u"line\nbreak", u"carriage\rreturn", u"\r\n", u"nul\u0001", u"esc\u001b[0m",
                             u"del\u007f", u"c1\u0085"};
  for (const char16_t* text : texts) {
    CString literal(u"kept?");
    EXPECT_FALSE(CScriptText::CanQuote(text));
    EXPECT_FALSE(CScriptText::Quote(text, literal));
    EXPECT_TRUE(literal.IsEmpty());
  }
}

}  // namespace
