/*
 * Checks the display file reader and the coordinate transform of a view with GoogleTest. The
 * reader tests feed it a fixture, files written into scratch folders or text held in memory, then
 * inspect the resulting document tree or the line and message of the thrown error. Each test
 * creates its own parser or view, and no state is shared between tests except files on disk. The
 * transform tests need a client size and a Reset before they query anything, because the scale
 * follows from both.
 */
#include "substitutes/display/DisplayFileParser.h"
#include "substitutes/display/ViewTransform.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString Fixtures() { return testenv::SourceFolder() + QStringLiteral("/tests/substitutes/fixtures/display"); }

// ASSERT_TRUE needs a void function and on failure leaves just this helper, so the calling test
// runs on with the failure recorded. The file is flushed and closed when f goes out of scope, so a
// parser called after Write returns sees the whole text.
void Write(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

TEST(DisplayFile, StationFixtureLoadsObjectsSourcesAndEmbeddedDrawing) {
  CDisplayFileParser parser;
  auto doc = parser.Load(Fixtures() + QStringLiteral("/station.v"));
  // An ASSERT rather than an EXPECT, since the lines below dereference doc.
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->title, QStringLiteral("Station overview"));
  EXPECT_EQ(doc->objects.size(), 7u);
  EXPECT_EQ(doc->HomeExtent(), QRect(QPoint(-8000, -5000), QPoint(8000, 5000)));
  ASSERT_TRUE(doc->attributes.Find(QStringLiteral("SAUpdateRate")));
  EXPECT_EQ(doc->attributes.Find(QStringLiteral("SAUpdateRate"))->value, QStringLiteral("250"));

  // The workplace's variables exist once "DisplayInfo" is declared.
  auto info = doc->FindDataSource(QStringLiteral("DisplayInfo"));
  ASSERT_TRUE(info);
  for (const char* name : {"UserLanguage", "UserName", "VisibilityPriority", "LowerLeftX", "LowerLeftY",
                           "UpperRightX", "UpperRightY"}) {
    EXPECT_TRUE(info->Find(QString::fromLatin1(name))) << name;
  }

  // The subdrawing's file is found ignoring letter case; its mappings follow the display's variables.
  const auto& breaker = doc->objects[3];
  ASSERT_EQ(breaker->type, CDisplayDocument::Subdrawing);
  ASSERT_TRUE(breaker->inner);
  EXPECT_TRUE(breaker->inner->attributes.Find(QStringLiteral("SAAuthGroup")));
  ASSERT_EQ(breaker->mappings.size(), 4u);
  EXPECT_EQ(breaker->mappings[3]->parameter, 2.0);
  // Setting the value on the outer variable is one step and carrying it into the embedded drawing
  // another. The test calls PropagateMappings itself, then reads State from the inner document to
  // see that the 1 arrived.
  doc->FindVariable(QStringLiteral("Bay1_Breaker"))->value = 1;
  doc->PropagateMappings();
  EXPECT_EQ(breaker->inner->FindVariable(QStringLiteral("State"))->value.toInt(), 1);
  // The embedded drawing's extent is placed at its anchor.
  EXPECT_EQ(breaker->Extent().left(), -2400);
  EXPECT_EQ(breaker->Extent().bottom(), 400);
}

// One malformed text with the error it must raise. Lines count from 1, and 0 stands for an error
// that belongs to no line, as with the empty text. The fragment needs to be just a part of the
// message, so the rest of the wording may change freely.
struct BadCase {
  const char* text;
  int line;
  const char* fragment;
};

class DisplayFileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(DisplayFileErrors, LoadFailsNamingFileAndLine) {
  const BadCase& c = GetParam();
  const QString folder = testenv::NewScratchFolder(QStringLiteral("bad"));
  // The name x.v matters: one case in the table embeds "x.v" to make the drawing contain itself.
  // Another relies on no missing.sd being in this folder.
  const QString file = folder + QStringLiteral("/x.v");
  Write(file, QByteArray(c.text));
  CDisplayFileParser parser;
  try {
    parser.Load(file);
    // Reached when no error was thrown. FAIL records the failure and returns from the test, so a
    // text that loads by mistake can't pass silently.
    FAIL() << "loaded: " << c.text;
  } catch (const CDisplayFileParser::Error& e) {
    EXPECT_EQ(e.Line(), c.line) << e.Text().toStdString();
    EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.fragment))) << e.Text().toStdString();
    if (c.line > 0) {
      EXPECT_TRUE(e.Text().startsWith(file + QStringLiteral(":") + QString::number(c.line)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayFileErrors,
    ::testing::Values(
        BadCase{"", 0, "not a display file"},
        BadCase{"DISPLAY 2\n", 1, "not a display file"},
        BadCase{"CORVANE-DISPLAY 1\nfoo 1\n", 2, "unknown statement"},
        BadCase{"CORVANE-DISPLAY 1\n\nobject rectangle R\n rect 0 0 20000 5\nend\n", 4, "outside -16384..16383"},
        BadCase{"CORVANE-DISPLAY 1\nattribute A \"open\n", 2, "unterminated"},
        BadCase{"CORVANE-DISPLAY 1\nobject circle C\nend\n", 2, "unknown object type"},
        BadCase{"CORVANE-DISPLAY 1\nobject rectangle R\n rect 0 0 5 5\n", 2, "not closed"},
        BadCase{"CORVANE-DISPLAY 1\nobject rectangle R\nend\n", 2, "lacks its position"},
        BadCase{"CORVANE-DISPLAY 1\nobject value V\n at 0 0\n variable Nope\nend\n", 4, "unknown variable"},
        BadCase{"CORVANE-DISPLAY 1\nobject subdrawing S\n at 0 0\n file \"missing.sd\"\nend\n", 4, "cannot open"},
        BadCase{"CORVANE-DISPLAY 1\nobject subdrawing S\n at 0 0\n file \"x.v\"\nend\n", 4, "embeds itself"},
        BadCase{"CORVANE-DISPLAY 1\nobject rectangle R\n rect 0 0 5 5\n rule update always explode\nend\n", 4,
                "unknown rule action"},
        BadCase{"CORVANE-DISPLAY 1\ndatasource D\n variable v long zero\nend\n", 3, "not an integer"},
        BadCase{"CORVANE-DISPLAY 1\nend\n", 2, "without a block"}));

TEST(DisplayFile, ErrorInsideEmbeddedDrawingNamesThatFile) {
  const QString folder = testenv::NewScratchFolder(QStringLiteral("nested"));
  Write(folder + QStringLiteral("/inner.sd"), "CORVANE-DISPLAY 1\n\n\nbogus\n");
  Write(folder + QStringLiteral("/outer.v"), "CORVANE-DISPLAY 1\nobject subdrawing S\n at 0 0\n file inner.sd\nend\n");
  CDisplayFileParser parser;
  try {
    parser.Load(folder + QStringLiteral("/outer.v"));
    FAIL();
  } catch (const CDisplayFileParser::Error& e) {
    EXPECT_TRUE(e.Text().contains(QStringLiteral("inner.sd:4:"))) << e.Text().toStdString();
  }
}

// Writes level0.v .. level<levels>.sd: every level embeds the next `fanOut` times; the last one holds a
// rectangle. A few kilobytes of files that make fanOut^levels objects when embedded copy by copy.
QString WriteEmbeddingChain(const QString& name, int levels, int fanOut) {
  const QString folder = testenv::NewScratchFolder(name);
  for (int level = 0; level <= levels; ++level) {
    QByteArray text = "CORVANE-DISPLAY 1\n";
    if (level == levels) text += "object rectangle R\n rect 0 0 10 10\nend\n";
    // The level test in the loop condition keeps the last file free of subdrawings, which ends the
    // chain. With levels 3 and fanOut 10, four files give 10 + 100 + 1000 subdrawings and 1000
    // rectangles. The step of 20 keeps neighbouring 10-wide rectangles apart, and the largest
    // coordinate written is 180.
    for (int i = 0; level < levels && i < fanOut; ++i) {
      text += "object subdrawing S" + QByteArray::number(i) + "\n at " + QByteArray::number(i * 20) +
              " 0\n file level" + QByteArray::number(level + 1) + ".sd\nend\n";
    }
    Write(folder + QStringLiteral("/level%1.%2").arg(level).arg(level == 0 ? "v" : "sd"), text);
  }
  return folder + QStringLiteral("/level0.v");
}

TEST(DisplayFile, EmbeddingBeyondTheLoadBudgetFailsWithTooManyObjects) {
  CDisplayFileParser parser;
  // Six levels of ten: a million copies; the load stops at the budget.
  try {
    parser.Load(WriteEmbeddingChain(QStringLiteral("budget6"), 6, 10));
    FAIL() << "loaded";
  } catch (const CDisplayFileParser::Error& e) {
    // The budget runs out while an embedded file is being read, so the message names an .sd file
    // and not level0.v.
    EXPECT_TRUE(e.Text().contains(QStringLiteral(".sd:"))) << e.Text().toStdString();
    EXPECT_TRUE(e.Text().endsWith(QStringLiteral(": too many objects"))) << e.Text().toStdString();
    EXPECT_GT(e.Line(), 0);
  }
  // Three levels of ten load.
  const auto doc = parser.Load(WriteEmbeddingChain(QStringLiteral("budget3"), 3, 10));
  // The parser that has just failed is used again, so a load must not inherit what an earlier one
  // spent of the budget.
  ASSERT_EQ(doc->objects.size(), 10u);
  EXPECT_EQ(doc->objects[0]->inner->objects[0]->inner->objects.size(), 10u);

  // Text counts too: a large drawing embedded often enough runs out of characters before it is parsed again.
  const QString folder = testenv::NewScratchFolder(QStringLiteral("budgettext"));
  const int copies = 8;
  // One copy holds a seventh of the character limit plus its header and comment marks, so seven
  // copies already exceed the limit and the eighth is a margin. The drawing has no objects, which
  // leaves the text as the reason for the failure.
  const QByteArray comment = "# " + QByteArray(CDisplayFileParser::kMaxCharacters / (copies - 1), 'x') + "\n";
  Write(folder + QStringLiteral("/big.sd"), "CORVANE-DISPLAY 1\n" + comment);
  QByteArray outer = "CORVANE-DISPLAY 1\n";
  for (int i = 0; i < copies; ++i) outer += "object subdrawing S" + QByteArray::number(i) + "\n at 0 0\n file big.sd\nend\n";
  Write(folder + QStringLiteral("/outer.v"), outer);
  try {
    parser.Load(folder + QStringLiteral("/outer.v"));
    FAIL() << "loaded";
  } catch (const CDisplayFileParser::Error& e) {
    // The error names outer.v because the limit is noticed at the statement that embeds the
    // drawing, before big.sd is parsed once more.
    EXPECT_TRUE(e.Text().startsWith(folder + QStringLiteral("/outer.v:"))) << e.Text().toStdString();
    EXPECT_TRUE(e.Text().endsWith(QStringLiteral(": too many objects"))) << e.Text().toStdString();
  }
}

TEST(ViewTransform, ClientPixelAndWorldAgreeAtTheAnchorAndRoundTrip) {
  CViewTransform view;
  view.SetClientSize(QSize(800, 600));
  view.Reset(QRect(QPoint(-8000, -6000), QPoint(8000, 6000)));
  // The current factor is relative to the scale that Reset chose to fit the extent, so it starts
  // at 1 whatever the window size. The absolute factor here is about 0.05 pixels per world unit
  // (600 / 12000).
  EXPECT_DOUBLE_EQ(view.CurrentScaleFactor(), 1.0);
  double x1, y1, x2, y2;
  view.VisibleWorld(&x1, &y1, &x2, &y2);
  EXPECT_LE(x1, -8000);
  EXPECT_LE(y1, -6000);
  EXPECT_GE(x2, 8000);
  EXPECT_GE(y2, 6000);
  EXPECT_NEAR(y2 - y1, 12000, 2.01 / view.AbsoluteScaleFactor());  // the height limits
  double x = 0, y = 0;
  // The centre pixel the workplace computes (399, 299) is the same point in 100 and 112 and shows the centre.
  ASSERT_TRUE(view.Transform(399, 299, CViewTransform::Client, &x, &y, CViewTransform::Pixel));
  EXPECT_EQ(x, 399);
  EXPECT_EQ(y, 299);
  ASSERT_TRUE(view.Transform(399, 299, CViewTransform::Pixel, &x, &y, CViewTransform::World));
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  // y grows downwards in 100 and upwards in 112 and 119.
  double wx = 0, wy = 0;
  view.Transform(399, 0, CViewTransform::Client, &wx, &wy, CViewTransform::World);
  EXPECT_GT(wy, 0);
  view.Transform(399, 0, CViewTransform::Client, &x, &y, CViewTransform::Pixel);
  // Pixel rows mirror client rows about the anchor row 299: client 0 lies 299 rows above it and
  // becomes 299 + 299 = 598, while 299 maps to itself.
  EXPECT_EQ(y, 598);
  double cx = 0, cy = 0;
  view.Transform(wx, wy, CViewTransform::World, &cx, &cy, CViewTransform::Client);
  // The way back passes through floating-point scaling, so a tiny tolerance replaces exact
  // equality.
  EXPECT_NEAR(cx, 399, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  // An unknown coordinate system is reported through the return value.
  EXPECT_FALSE(view.Transform(0, 0, 101, &x, &y, CViewTransform::World));
}

TEST(ViewTransform, ScaleFactorsStayConsistentAndWithinLimits) {
  CViewTransform view;
  view.SetClientSize(QSize(1000, 1000));
  view.Reset(QRect(QPoint(-10000, -10000), QPoint(10000, 10000)));
  const double initial = view.AbsoluteScaleFactor();
  view.SetCurrentScaleFactor(4.0);
  EXPECT_DOUBLE_EQ(view.AbsoluteScaleFactor(), 4.0 * initial);
  view.ZoomToArea(0, 0, 100, 100);
  // 1000 pixels across 100 world units give 10. The scale chosen by Reset stays the reference for
  // the current factor, so zooming to an area doesn't bring it back to 1.
  EXPECT_DOUBLE_EQ(view.AbsoluteScaleFactor(), 10.0);
  EXPECT_DOUBLE_EQ(view.CurrentScaleFactor(), 10.0 / initial);
  view.SetCurrentScaleFactor(1e9);  // beyond the engine's limit: clamped
  EXPECT_DOUBLE_EQ(view.AbsoluteScaleFactor(), CViewTransform::kMaxAbsoluteScale);
  // A negative factor leaves the previous scale in place, which is the maximum reached by the
  // clamped call just before.
  view.SetCurrentScaleFactor(-3);   // refused
  EXPECT_DOUBLE_EQ(view.AbsoluteScaleFactor(), CViewTransform::kMaxAbsoluteScale);
}

// OPC item ids: "opc" after the initial value (with or without a signal) makes an OPC variable whose value
// list is the signal and the item id; the binding words may come once each, with their value.
TEST(DisplayFile, OpcBindingsOfVariables) {
  CDisplayFileParser parser;
  const auto doc = parser.Parse(QStringLiteral("CORVANE-DISPLAY 1\ndatasource P\n"
                                               " variable A double 0 signal \"Bay1.Breaker\" opc \"APL\\B1\\CB\\3\"\n"
                                               " variable B long 0 opc \"X\\Y\"\n"
                                               " variable C long 0 signal S\nend\n"),
                                QStringLiteral("opc.v"));
  const auto& vars = doc->dataSources[0]->variables;
  EXPECT_EQ(vars[0]->signal, QStringLiteral("Bay1.Breaker"));
  // The C++ literals double each backslash, so the parsed text holds single ones. None of them
  // starts an escape the reader knows, so they stay in the item id.
  EXPECT_EQ(vars[0]->items, (QStringList{QStringLiteral("Bay1.Breaker"), QStringLiteral("APL\\B1\\CB\\3")}));
  EXPECT_EQ(vars[0]->kind, CDisplayDocument::KindDouble);
  // Without a signal the first entry is still there but empty, which keeps the item id at index 1.
  // A variable with a signal and no item id, like C below, gets no list at all.
  EXPECT_EQ(vars[1]->items, (QStringList{QString(), QStringLiteral("X\\Y")}));
  EXPECT_TRUE(vars[2]->opcItemId.isEmpty());
  EXPECT_TRUE(vars[2]->items.isEmpty());

  for (const char* bad : {" variable D long 0 opc\n", " variable D long 0 opc A opc B\n",
                          " variable D long 0 signal S signal T\n", " variable D long 0 scale 2\n"}) {
    try {
      parser.Parse(QStringLiteral("CORVANE-DISPLAY 1\ndatasource P\n") + QString::fromUtf8(bad) +
                       QStringLiteral("end\n"),
                   QStringLiteral("bad.v"));
      ADD_FAILURE() << "loaded: " << bad;
    } catch (const CDisplayFileParser::Error& e) {
      EXPECT_EQ(e.Line(), 3) << bad;
      EXPECT_TRUE(e.Text().contains(QStringLiteral("unexpected text after the variable"))) << bad;
    }
  }
}

// What the reader takes as it has always taken it: a byte order mark, CR LF line ends, keywords in any
// letter case, quoted texts with their three escapes (other backslashes stay, as in paths) and blanks.
TEST(DisplayFile, LinesKeywordsAndQuotedTextsReadAsWritten) {
  CDisplayFileParser parser;
  // The byte order mark stands directly before the header keyword, so the first line is recognised
  // only if the reader skips it.
  const QString text = QString(QChar(0xFEFF)) +
                       QStringLiteral("CORVANE-DISPLAY 1\r\n"
                                      "NAME \"Main \\\"A\\\"\"\r\n"
                                      "DataSource P\r\n Variable V STRING \"x\\\\y\\nz\"\r\nEnd\r\n"
                                      "# a comment\r\n"
                                      "OBJECT Text T1\r\n  At 10 20\r\n  TEXT \"C:\\kn\\apl\\ \\q\"\r\n"
                                      "  Attribute \"Sa Type\" \"\"\r\n  RULE Update V = \"x\" COLOR #FF0000\r\nEND\r\n");
  const auto doc = parser.Parse(text, QStringLiteral("case.v"));
  EXPECT_EQ(doc->title, QStringLiteral("Main \"A\""));
  const auto variable = doc->FindVariable(QStringLiteral("V"));
  ASSERT_TRUE(variable);
  // The file text is x\\y\nz: the doubled backslash becomes one, and the backslash with n becomes
  // a line feed.
  EXPECT_EQ(variable->value.toString(), QStringLiteral("x\\y\nz"));
  ASSERT_EQ(doc->objects.size(), 1u);
  const auto& object = *doc->objects[0];
  EXPECT_EQ(object.type, CDisplayDocument::Text);
  EXPECT_EQ(object.name, QStringLiteral("T1"));
  EXPECT_EQ(object.points, (std::vector<QPoint>{QPoint(10, 20)}));
  // Here the backslashes precede k, a, a blank and q, none of which forms an escape, so each is
  // kept together with its following character.
  EXPECT_EQ(object.text, QStringLiteral("C:\\kn\\apl\\ \\q"));
  ASSERT_TRUE(object.attributes.Find(QStringLiteral("Sa Type")));
  EXPECT_EQ(object.attributes.Find(QStringLiteral("Sa Type"))->value, QString());
  ASSERT_EQ(object.rules.size(), 1u);
  EXPECT_EQ(object.rules[0]->operand, QStringLiteral("x"));
  // Compares identity, not contents: the rule must refer to the very variable the document finds
  // by name, so that a later change of its value is seen by the rule.
  EXPECT_EQ(object.rules[0]->variable, variable);
}

}  // namespace
