/*
 * Pins down how CString and the number readers _wtol, _wtoi and _wtof behave, down to clamped
 * positions, missing arguments, saturation and null text. The formatting tests write their cases
 * as rows that ExpectCases compares one by one; the other tests keep a local table or check a
 * value directly. Each test builds its own strings and shares no state with the others, so they
 * can run in any order. Many expected values differ from what a host's own printf or a Unicode
 * library would give, so a change in the class should be weighed against the row it breaks.
 */
#include "platform/text/String.h"

#include <gtest/gtest.h>

// The text has 11 characters with the dot at index 9. A start behind the end, as in Mid(50), and a
// negative count, as in Left(-1), give an empty text instead of an error.
TEST(StringTest, ExtractionClampsLikeTheOtherPlatform) {
  CString s(u"Display10.v");
  EXPECT_EQ(s.Left(7), u"Display");
  EXPECT_EQ(s.Right(2), u".v");
  EXPECT_EQ(s.Mid(7, 2), u"10");
  EXPECT_EQ(s.Mid(50), u"");
  EXPECT_EQ(s.Left(-1), u"");
  EXPECT_EQ(s.ReverseFind(u'.'), 9);
}

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>
#include <string>

namespace {

// One row of a formatting table. The text in `actual` is already formatted when the row is built,
// so the whole table has run before the first comparison; `name` only labels a failure.
struct FormatCase {
  const char* name;
  CString actual;
  const char16_t* expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
void ExpectCases(const std::initializer_list<FormatCase>& cases) {
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, CString(c.expected)) << c.name;
}

}  // namespace

// A conversion without a size prefix reads 32 bits, so -1 shows as 4294967295 with %u, while I64
// and ll read 64. The width counts sign and prefix: %04d of -42 gives "-042", and %#010x of 255
// gives "0x" and eight digits. The 0 flag gives way to a minus flag or a precision: %05.3d of 7
// makes "007" first and then pads with two blanks. A negative * width means left-aligned in its
// absolute value.
TEST(StringFormatTest, IntegerConversions) {
  const DWORD allBits = 0xFFFFFFFFu;
  ExpectCases({
      {"d", CString::Formatted(u"%d", 42), u"42"},
      {"negative d", CString::Formatted(u"%d", -7), u"-7"},
      {"i", CString::Formatted(u"%i", 5), u"5"},
      {"ld", CString::Formatted(u"%ld", 123456L), u"123456"},
      {"hd", CString::Formatted(u"%hd", static_cast<short>(-3)), u"-3"},
      {"I64d", CString::Formatted(u"%I64d", 1LL << 40), u"1099511627776"},
      {"lld", CString::Formatted(u"%lld", -(1LL << 40)), u"-1099511627776"},
      {"u", CString::Formatted(u"%u", 4000000000u), u"4000000000"},
      {"u of -1 is 32 bits", CString::Formatted(u"%u", -1), u"4294967295"},
      {"DWORD as d", CString::Formatted(u"%d", allBits), u"-1"},
      {"x", CString::Formatted(u"%x", 255), u"ff"},
      {"X", CString::Formatted(u"%X", 255), u"FF"},
      {"x of -1 is 32 bits", CString::Formatted(u"%x", -1), u"ffffffff"},
      {"I64x of -1", CString::Formatted(u"%I64x", -1LL), u"ffffffffffffffff"},
      {"llX", CString::Formatted(u"%llX", 0xABCDEF0123ULL), u"ABCDEF0123"},
      {"#x", CString::Formatted(u"%#x", 255), u"0xff"},
      {"#X", CString::Formatted(u"%#X", 255), u"0XFF"},
      {"#x of 0 has no prefix", CString::Formatted(u"%#x", 0), u"0"},
      {"08X", CString::Formatted(u"%08X", 0xBEEFu), u"0000BEEF"},
      {"#010x", CString::Formatted(u"%#010x", 255), u"0x000000ff"},
      {"o", CString::Formatted(u"%o", 8), u"10"},
      {"#o", CString::Formatted(u"%#o", 8), u"010"},
      {"02d", CString::Formatted(u"%02d", 5), u"05"},
      {"02d wider value", CString::Formatted(u"%02d", 123), u"123"},
      {"04d", CString::Formatted(u"%04d", 42), u"0042"},
      {"04d negative", CString::Formatted(u"%04d", -42), u"-042"},
      {"5d", CString::Formatted(u"%5d|", 42), u"   42|"},
      {"-5d", CString::Formatted(u"%-5d|", 42), u"42   |"},
      {"-05d ignores 0", CString::Formatted(u"%-05d|", 42), u"42   |"},
      {"+d", CString::Formatted(u"%+d", 5), u"+5"},
      {"space d", CString::Formatted(u"% d", 5), u" 5"},
      {".3d", CString::Formatted(u"%.3d", 7), u"007"},
      {".0d of 0", CString::Formatted(u"[%.0d]", 0), u"[]"},
      {"05.3d ignores 0", CString::Formatted(u"%05.3d", 7), u"  007"},
      {"*d", CString::Formatted(u"%*d", 5, 42), u"   42"},
      {"negative * width", CString::Formatted(u"%*d|", -4, 1), u"1   |"},
      {"bool", CString::Formatted(u"%d", true), u"1"},
  });
}

// %g changes to the exponent form below 1e-4 and from 1e6 on, given its default precision of six:
// 0.0001 and 100000 stay plain, 1e-5 and 1e6 do not. A negative * precision counts as none given,
// so six decimals come back. The last row passes an int to %f and expects 3.0, which needs the
// argument's type to be known; C's own printf could not do this.
TEST(StringFormatTest, FloatingConversions) {
  ExpectCases({
      {"f", CString::Formatted(u"%f", 1.5), u"1.500000"},
      {"f of an OLE date", CString::Formatted(u"%f", 44197.5), u"44197.500000"},
      {".16f", CString::Formatted(u"%.16f", 0.1), u"0.1000000000000000"},
      {".16f scale", CString::Formatted(u"%.16f", 1.25), u"1.2500000000000000"},
      {".2f", CString::Formatted(u"%.2f", 3.14159), u"3.14"},
      {".*f", CString::Formatted(u"%.*f", 2, 3.14159), u"3.14"},
      {"negative * precision is none", CString::Formatted(u"%.*f", -1, 0.5), u"0.500000"},
      {"10.3f", CString::Formatted(u"%10.3f|", 3.14159), u"     3.142|"},
      {"-10.1f", CString::Formatted(u"%-10.1f|", 3.14159), u"3.1       |"},
      {"010.2f", CString::Formatted(u"%010.2f", -3.14159), u"-000003.14"},
      {"+.1f", CString::Formatted(u"%+.1f", 2.0), u"+2.0"},
      {"F", CString::Formatted(u"%F", 2.5), u"2.500000"},
      {"Lf", CString::Formatted(u"%Lf", 2.5), u"2.500000"},
      {"e", CString::Formatted(u"%e", 12345.678), u"1.234568e+04"},
      {"E", CString::Formatted(u"%E", 12345.678), u"1.234568E+04"},
      {"g small", CString::Formatted(u"%g", 0.0001), u"0.0001"},
      {"g exponent", CString::Formatted(u"%g", 1e-5), u"1e-05"},
      {"G exponent", CString::Formatted(u"%G", 1e-5), u"1E-05"},
      {"g large", CString::Formatted(u"%g", 1e6), u"1e+06"},
      {"g plain", CString::Formatted(u"%g", 100000.0), u"100000"},
      {"float", CString::Formatted(u"%.1f", 0.5f), u"0.5"},
      {"int for f converts", CString::Formatted(u"%.1f", 3), u"3.0"},
  });
}

// The argument's type decides how text is read, not the letter or prefix: %s, %S, %ls, %hs and %ws
// all give the same result for a CString. Narrow text is read as UTF-8, so the bytes C3 BC become
// one character. The 0 flag also pads text, unless the minus flag is there too. %p writes 16
// digits without a 0x.
TEST(StringFormatTest, TextCharacterAndPercent) {
  const CString text(u"abc");
  ExpectCases({
      {"CString s", CString::Formatted(u"%s", text), u"abc"},
      {"char16_t* s", CString::Formatted(u"<%s>", u"x y"), u"<x y>"},
      {"UTF-8 s", CString::Formatted(u"%s", "M\xC3\xBCller"), u"M\u00FCller"},
      {"std::string s", CString::Formatted(u"%s", std::string("std")), u"std"},
      {"QString s", CString::Formatted(u"%s", QString("qt")), u"qt"},
      {"S is text too", CString::Formatted(u"%S", text), u"abc"},
      {"ls and hs", CString::Formatted(u"%ls/%hs/%ws", text, text, text), u"abc/abc/abc"},
      {"-5s", CString::Formatted(u"%-5s|", u"ab"), u"ab   |"},
      {"5s", CString::Formatted(u"%5s|", u"ab"), u"   ab|"},
      {".2s", CString::Formatted(u"%.2s", u"abcdef"), u"ab"},
      {"c char16_t", CString::Formatted(u"%c", u'A'), u"A"},
      {"c euro", CString::Formatted(u"%c", u'\u20AC'), u"\u20AC"},
      {"c char", CString::Formatted(u"%c", 'z'), u"z"},
      {"c int", CString::Formatted(u"%c", 66), u"B"},
      {"3c", CString::Formatted(u"%3c", u'x'), u"  x"},
      {"05s pads with zeros", CString::Formatted(u"%05s", u"ab"), u"000ab"},
      {"-05s pads with blanks", CString::Formatted(u"%-05s|", u"ab"), u"ab   |"},
      {"%%", CString::Formatted(u"100%%"), u"100%"},
      {"%% with args", CString::Formatted(u"%s=%d (%.1f%%)", u"x", 3, 99.5), u"x=3 (99.5%)"},
      {"p", CString::Formatted(u"%p", reinterpret_cast<const void*>(0x1234)), u"0000000000001234"},
      {"no conversion", CString::Formatted(u"plain"), u"plain"},
  });
}

// A missing argument counts as zero for a number, which still gets its width and precision, and as
// nothing for text or a character. With "%*d" both the width and the value are missing, which
// leaves a plain 0. Text given to a number conversion is not parsed: u"12" for %d gives 0, not 12.
TEST(StringFormatTest, MissingOrMistypedArgumentsNeverCrash) {
  ExpectCases({
      {"missing d and s", CString::Formatted(u"%d and [%s]", 5), u"5 and []"},
      {"missing 05d", CString::Formatted(u"%05d"), u"00000"},
      {"missing f", CString::Formatted(u"%.2f"), u"0.00"},
      {"missing c", CString::Formatted(u"[%c]"), u"[]"},
      {"missing * width", CString::Formatted(u"[%*d]"), u"[0]"},
      {"text for d", CString::Formatted(u"%d", u"12"), u"0"},
      {"text for x", CString::Formatted(u"%04x", CString(u"12")), u"0000"},
      {"number for s", CString::Formatted(u"[%s]", 5), u"[]"},
      {"extra args ignored", CString::Formatted(u"%d", 1, 2, 3), u"1"},
  });
}

// What files and traces written by the other platform's printf show for these forms.
TEST(StringFormatTest, ShortSizesNullTextAndOddDirectives) {
  // The h and hh sizes keep the low 16 or 8 bits and then apply the sign: 40000 - 65536 = -25536,
  // and 300 - 256 = 44. Null text becomes "(null)" before precision and width apply, so %8.3s cuts
  // it to "(nu" and puts five blanks in front. An unknown conversion uses up no argument: in "%y
  // %d" the 1 still goes to %d. A directive cut off by the end of the format writes nothing.
  ExpectCases({
      {"hd cuts to 16 bits", CString::Formatted(u"%hd", 65537), u"1"},
      {"hd wraps to negative", CString::Formatted(u"%hd", 40000), u"-25536"},
      {"hu of -1", CString::Formatted(u"%hu", -1), u"65535"},
      {"hx of -1", CString::Formatted(u"%hx", -1), u"ffff"},
      {"hi of a DWORD", CString::Formatted(u"%hi", 0xFFFFFFFFu), u"-1"},
      {"hhd cuts to 8 bits", CString::Formatted(u"%hhd", 300), u"44"},
      {"hhu of -1", CString::Formatted(u"%hhu", -1), u"255"},
      {"hs is still text", CString::Formatted(u"%hs", u"ab"), u"ab"},
      {"null char16_t*", CString::Formatted(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[(null)]"},
      {"null char*", CString::Formatted(u"[%s]", static_cast<const char*>(nullptr)), u"[(null)]"},
      {"nullptr", CString::Formatted(u"[%s]", nullptr), u"[(null)]"},
      {"null with width and precision", CString::Formatted(u"[%8.3s]", static_cast<const char16_t*>(nullptr)),
       u"[     (nu]"},
      {"empty text is not null", CString::Formatted(u"[%s]", CString()), u"[]"},
      {"unknown conversion writes its letter", CString::Formatted(u"%y %d", 1), u"y 1"},
      {"unknown conversion after flags and width", CString::Formatted(u"<%-5y>", 1), u"<y>"},
      {"lone percent at the end", CString::Formatted(u"50%"), u"50"},
      {"percent and flags at the end", CString::Formatted(u"50%-0"), u"50"},
  });
}

// Format drops the earlier text "old"; AppendFormat keeps what is there and adds behind it.
TEST(StringFormatTest, FormatAndAppendFormatReplaceOrExtend) {
  CString s(u"old");
  s.Format(u"%d-%s", 1, u"a");
  EXPECT_EQ(s, u"1-a");
  s.AppendFormat(u"/%02d", 7);
  EXPECT_EQ(s, u"1-a/07");
}

// The bytes start with 0, so the conversion must go by the string's length and not stop at a null.
// The length check shows that each byte becomes exactly one character, and the way back shows that
// no two bytes share one.
TEST(StringAnsiTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const CString wide = CString::FromAnsi(all);
  ASSERT_EQ(wide.GetLength(), 256);
  EXPECT_EQ(wide.ToAnsi(), all);
}

// From 0x80 to 0x9F the code page differs from Latin-1. The five bytes it leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the same number, without which the full
// round trip would lose them. Each row is checked in both directions.
TEST(StringAnsiTest, HighBytesAreWindows1252) {
  struct Case {
    unsigned char byte;
    char16_t ch;
  };
  const Case cases[] = {
      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x82, u'\u201A'}, {0x8C, u'\u0152'}, {0x8D, u'\u008D'},
      {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x93, u'\u201C'}, {0x99, u'\u2122'}, {0x9D, u'\u009D'},
      {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE4, u'\u00E4'}, {0xFF, u'\u00FF'}, {0x41, u'A'},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(CString::FromAnsi(byte).GetAt(0), c.ch) << int(c.byte);
    EXPECT_EQ(CString(c.ch).ToAnsi(), byte) << int(c.byte);
  }
}

// Replacement goes by character, not by UTF-16 unit, so the result can be shorter than
// GetLength(): the text with the emoji has four units and gives three bytes.
TEST(StringAnsiTest, CharactersOutside1252BecomeQuestionMarks) {
  EXPECT_EQ(CString(u"\u0100").ToAnsi(), "?");
  EXPECT_EQ(CString(u"\u0080").ToAnsi(), "?");  // 0x80 is the Euro sign, not this control
  EXPECT_EQ(CString(u"a\u65E5\u672Cb").ToAnsi(), "a??b");
  EXPECT_EQ(CString(u"x\U0001F600y").ToAnsi(), "x?y");  // one character, one replacement
  EXPECT_EQ(CString(u"\xD800z").ToAnsi(), "?z");         // lone surrogate
  EXPECT_EQ(CString(u"\u20AC 5").ToAnsi(), "\x80 5");
  // The explicit 3 is needed, as a std::string made from the bare literal would end at the null.
  EXPECT_EQ(CString::FromAnsi(std::string("a\0b", 3)).GetLength(), 3);
}

// White space, then at most one sign, then digits up to the first other character; without a digit
// right there the result is 0, as for "- 5" and "--5". Results stop at the 32-bit limits even
// where long is wider, which is why the same expected value also fits the int of _wtoi.
TEST(StringNumberTest, WtolReadsLeadingDigitsAndSaturates) {
  struct Case {
    const char16_t* text;
    long expected;
  };
  const Case cases[] = {
      {u"42", 42},
      {u"  -17abc", -17},
      {u"+8", 8},
      {u"\t\n\v\f\r 5", 5},
      {u"abc", 0},
      {u"", 0},
      {u"- 5", 0},
      {u"--5", 0},
      {u"12.7", 12},
      {u"10,20", 10},
      {u"0x1A", 0},
      {u"  007", 7},
      {u"\u00A05", 0},  // only C white space is skipped
      {u"2147483647", 2147483647L},
      {u"2147483648", 2147483647L},
      {u"-2147483648", -2147483647L - 1},
      {u"-2147483649", -2147483647L - 1},
      {u"99999999999999999999999999", 2147483647L},
      {u"-99999999999999999999999999", -2147483647L - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_wtol(c.text), c.expected) << CString(c.text).ToUtf8();
    EXPECT_EQ(_wtoi(c.text), static_cast<int>(c.expected)) << CString(c.text).ToUtf8();
  }
}

// The decimal sign is the point whatever the user's locale, so "1,5" ends at the comma and gives
// 1. A superscript three is not a digit and ends the number too. A value too large for a double
// gives HUGE_VAL.
TEST(StringNumberTest, WtofReadsACLocaleNumber) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  const Case cases[] = {
      {u"3.5", 3.5},     {u"  -2.5e3x", -2500.0}, {u".5", 0.5}, {u"abc", 0.0}, {u"", 0.0},
      {u"1,5", 1.0},     {u"+7", 7.0},            {u"44197.500000", 44197.5},   {u"1e400", HUGE_VAL},
      {u"2\u00B35", 2.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(_wtof(c.text), c.expected) << CString(c.text).ToUtf8();
}

// Runs of delimiters are skipped, so no empty tokens appear. The end is told by `pos` alone: it is
// -1 only on the call after the last token, so the loop tests it before storing and still gets
// "c".
TEST(StringTokenizeTest, WalksTokensAndEndsWithMinusOne) {
  const CString s(u";;a,b;;c;");
  int pos = 0;
  std::vector<CString> tokens;
  for (CString t = s.Tokenize(u",;", pos); pos != -1; t = s.Tokenize(u",;", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{u"a", u"b", u"c"}));

  // The loop left -1 in `pos`; each new walk needs a valid start.
  pos = 0;
  EXPECT_EQ(CString().Tokenize(u",", pos), u"");
  EXPECT_EQ(pos, -1);

  pos = 2;
  EXPECT_EQ(CString(u"abcdef").Tokenize(u"", pos), u"cdef");  // no delimiters: the rest
  pos = 10;
  EXPECT_EQ(CString(u"abc").Tokenize(u",", pos), u"");
  EXPECT_EQ(pos, -1);
}

// A text argument is a set of characters, not a prefix or suffix: TrimRight(u"xy") takes x, y, x
// and y off "abyxyx" one at a time and stops at b.
TEST(StringTrimTest, Variants) {
  struct Case {
    const char* name;
    CString actual;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"Trim", CString(u" \t ab c \r\n").Trim(), u"ab c"},
      {"TrimLeft", CString(u"  ab  ").TrimLeft(), u"ab  "},
      {"TrimRight", CString(u"  ab  ").TrimRight(), u"  ab"},
      {"Trim char", CString(u"xxaxbxx").Trim(u'x'), u"axb"},
      {"TrimLeft char", CString(u"xxaxx").TrimLeft(u'x'), u"axx"},
      {"TrimRight set", CString(u"abyxyx").TrimRight(u"xy"), u"ab"},
      {"Trim set", CString(u"\"'q'\"").Trim(u"\"'"), u"q"},
      {"Trim all", CString(u"   ").Trim(), u""},
      {"Trim keeps inner", CString(u"a  b").Trim(), u"a  b"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, CString(c.expected)) << c.name;
}

// A negative start counts as 0, and one behind the end finds nothing. The empty text is still
// found at 6, the length, but not at 7.
TEST(StringSearchTest, FindAndMidEdges) {
  const CString s(u"abcabc");
  EXPECT_EQ(s.Find(u'c'), 2);
  EXPECT_EQ(s.Find(u'c', 3), 5);
  EXPECT_EQ(s.Find(u'a', 100), -1);
  EXPECT_EQ(s.Find(u"bc", -3), 1);
  EXPECT_EQ(s.Find(u"bc", 2), 4);
  EXPECT_EQ(s.Find(u"zz"), -1);
  EXPECT_EQ(s.Find(u""), 0);
  EXPECT_EQ(s.Find(u"", 6), 6);  // an empty text is found where the search starts
  EXPECT_EQ(s.Find(u"", 7), -1);
  EXPECT_EQ(s.ReverseFind(u'z'), -1);
  EXPECT_EQ(s.FindOneOf(u"xc"), 2);
  // Only the start is clamped; the count stays 3 and is not shortened by the two positions before
  // the text.
  EXPECT_EQ(s.Mid(-2, 3), u"abc");
  EXPECT_EQ(s.Mid(4, 100), u"bc");
  EXPECT_EQ(s.Mid(1, 0), u"");
  EXPECT_EQ(s.Mid(1, -1), u"");
  EXPECT_EQ(s.Left(100), s);
  EXPECT_EQ(s.Right(100), s);
  // The index equal to the length may be read and gives the terminating null.
  EXPECT_EQ(s.GetAt(6), u'\0');
}

// The search goes on behind each match, so "aaa" holds one "aa" and a leftover a. Inserted text is
// not searched again, or doubling the backslashes would never end. An empty search text replaces
// nothing.
TEST(StringEditTest, ReplaceCountsNonOverlappingMatches) {
  CString s(u"aaa");
  EXPECT_EQ(s.Replace(u"aa", u"b"), 1);
  EXPECT_EQ(s, u"ba");
  CString path(u"C:\\a\\b");
  EXPECT_EQ(path.Replace(u"\\", u"\\\\"), 2);
  EXPECT_EQ(path, u"C:\\\\a\\\\b");
  EXPECT_EQ(path.Replace(u"", u"x"), 0);
}

// Full Unicode mapping would turn the sharp s into "SS" and shift everything behind it; here it
// stays as it is. Surrogate pairs must be mapped as one character, since neither half has a case
// of its own.
TEST(StringEditTest, CaseMappingKeepsTheLength) {
  CString s(u"Stra\u00DFe \u00E4");
  s.MakeUpper();
  EXPECT_EQ(s, u"STRA\u00DFE \u00C4");  // positions found in an upper-cased copy stay valid
  s.MakeLower();
  EXPECT_EQ(s, u"stra\u00DFe \u00E4");
  EXPECT_EQ(CString(u"x\U00010428").MakeUpper(), u"X\U00010400");  // outside the basic plane
}

// ReleaseBuffer without a length takes the text up to the first null, while ReleaseBuffer(n) sets
// the length itself.
TEST(StringBufferTest, GetBufferAndReleaseBuffer) {
  CString s(u"abc");
  s.GetBuffer(20);
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"abc");  // nothing written: the text is unchanged

  LPTSTR p = s.GetBuffer(20);
  const char16_t hello[] = u"hello";
  // Copies six units, the five letters and the null, because the release below finds the new
  // length by that null.
  std::copy(hello, hello + 6, p);
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"hello");

  s.GetBuffer(10);
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, u"hel");

  // Both strings may share one buffer here; asking for a writable one must give `copy` its own, or
  // the letters would show up in `s` as well.
  CString copy = s;
  p = copy.GetBufferSetLength(4);
  std::copy(u"wxyz", u"wxyz" + 4, p);
  copy.ReleaseBuffer();
  EXPECT_EQ(copy, u"wxyz");
  EXPECT_EQ(s, u"hel");  // the shared text was not written through

  // A buffer of size zero on a string that never held text must still be releasable.
  CString empty;
  empty.GetBuffer(0);
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());
}
