// The display engine's value presentation: a value object's format split into its parts (text before, the
// conversion, text after) and the number format put in place of the number conversion only.

#include "substitutes/display/DisplayPresentationObject.h"

#include <gtest/gtest.h>

namespace {

using Presentation = CDisplayPresentationObject;

CDisplayDocument::Object Value(const QString& format, CDisplayDocument::VariableKind kind) {
  CDisplayDocument::Object object;
  object.type = CDisplayDocument::Value;
  object.format = format;
  object.variable = std::make_shared<CDisplayDocument::Variable>();
  object.variable->kind = kind;
  return object;
}

TEST(DisplayPresentation, FormatsSplitIntoTextAndConversionParts) {
  struct Case {
    QString format;
    CDisplayDocument::VariableKind kind;
    std::vector<std::pair<int, QString>> parts;
  } cases[] = {
      {"%1.1f kV", CDisplayDocument::KindDouble, {{44, "%1.1f"}, {40, " kV"}}},
      {"U = %d V", CDisplayDocument::KindLong, {{40, "U = "}, {44, "%d"}, {40, " V"}}},
      {"100%% %s", CDisplayDocument::KindString, {{40, "100%% "}, {41, "%s"}}},
      {"", CDisplayDocument::KindDouble, {{44, "%1.2f"}}},
      {"", CDisplayDocument::KindString, {{41, "%s"}}},
      {"no value", CDisplayDocument::KindLong, {{40, "no value"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, QString>> got;
    for (const Presentation::Part& part : Presentation::Split(Value(c.format, c.kind))) got.emplace_back(part.kind, part.text);
    EXPECT_EQ(got, c.parts) << c.format.toStdString();
  }
}

TEST(DisplayPresentation, TheNumberFormatReplacesOnlyTheNumberConversion) {
  struct Case {
    QString format;
    CDisplayDocument::VariableKind kind;
    QString conversion;
    bool set;
    QString result;  // the format when set
  } cases[] = {
      {"%1.1f kV", CDisplayDocument::KindDouble, "%1.3f", true, "%1.3f kV"},
      {"", CDisplayDocument::KindDouble, "%1.0f", true, "%1.0f"},
      {"P %d W", CDisplayDocument::KindLong, "%5d", true, "P %5d W"},
      {"%s", CDisplayDocument::KindString, "%1.2f", false, "%s"},
      {"%1.1f kV", CDisplayDocument::KindDouble, "%1.2f A", false, "%1.1f kV"},
      {"%1.1f kV", CDisplayDocument::KindDouble, "%s", false, "%1.1f kV"},
  };
  for (const Case& c : cases) {
    CDisplayDocument::Object object = Value(c.format, c.kind);
    EXPECT_EQ(Presentation::SetNumberConversion(object, c.conversion), c.set) << c.format.toStdString();
    EXPECT_EQ(object.format, c.set ? c.result : c.format) << c.format.toStdString();
  }
}

}  // namespace
