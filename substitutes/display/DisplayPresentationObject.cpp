/*
 * Presents a value object's format string as a collection of text, number and string parts, and
 * replaces its number conversion on request. Split and SetNumberConversion both start from
 * EffectiveFormat and locate the conversion with FindConversion, so they agree on which piece is
 * the number.
 */
#include "substitutes/display/DisplayPresentationObject.h"

#include "protocol/DisplayIds.h"
#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayPresentationPartObject.h"

namespace {

using dvengine::kPartsEntry;
using dvengine::kCountEntry;
using dvengine::kItemEntry;

// An object without a format of its own gets a default by variable kind; one with no variable is
// treated as text.
QString EffectiveFormat(const CDisplayDocument::Object& object) {
  if (!object.format.isEmpty()) return object.format;
  const bool isDouble = object.variable && object.variable->kind == CDisplayDocument::KindDouble;
  return isDouble ? QStringLiteral("%1.2f") : QStringLiteral("%s");
}

// The first conversion of a format: its start and its length (to its letter), -1 when it has none.
int FindConversion(const QString& format, int* length) {
  // In "100%% %d" the pair at 3 is skipped and the conversion is found at 6 with length 2. When -1
  // is returned, length is not written.
  for (int i = 0; i < format.size(); ++i) {
    if (format[i] != QLatin1Char('%')) continue;
    if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
      ++i;  // "%%" is a literal percent sign
      continue;
    }
    for (int j = i + 1; j < format.size(); ++j) {
      if (format[j].isLetter()) {
        *length = j - i + 1;
        return i;
      }
    }
    return -1;
  }
  return -1;
}

bool IsNumberLetter(QChar letter) { return QStringLiteral("fdgeiu").contains(letter.toLower()); }

}  // namespace

CDisplayPresentationObject::CDisplayPresentationObject(std::shared_ptr<CDisplayScene> scene,
                                                       CDisplayDocument::ObjectPtr object)
    : m_scene(std::move(scene)), m_object(std::move(object)) {
  AddMethod(kPartsEntry, u"Parts", [this](CDispArgs&, COleVariant& r) {
    auto scene = m_scene;
    auto object = m_object;
    r = COleVariant::FromDispatch(
        new CDisplayCollection([object] { return static_cast<long>(Split(*object).size()); },
                               [scene, object](long i) -> IDispatch* {
                                 // The format is split again on each count and item call, so the
                                 // collection follows later format changes.
                                 const Part part = Split(*object)[static_cast<size_t>(i - 1)];
                                 return new CDisplayPresentationPartObject(scene, object, part.kind);
                               },
                               nullptr, kCountEntry, kItemEntry),
        false);
  });
}

// "P=%1.2f bar" gives the text "P=", the number "%1.2f" and the text " bar". Only the first
// conversion is separated; later ones stay in the trailing text.
std::vector<CDisplayPresentationObject::Part> CDisplayPresentationObject::Split(const CDisplayDocument::Object& object) {
  const QString format = EffectiveFormat(object);
  std::vector<Part> parts;
  int length = 0;
  const int at = FindConversion(format, &length);
  if (at < 0) {
    if (!format.isEmpty()) parts.push_back({kTextPart, format});
    return parts;
  }
  if (at > 0) parts.push_back({kTextPart, format.left(at)});
  const QString conversion = format.mid(at, length);
  parts.push_back({IsNumberLetter(conversion.back()) ? kNumberPart : kStringPart, conversion});
  if (at + length < format.size()) parts.push_back({kTextPart, format.mid(at + length)});
  return parts;
}

bool CDisplayPresentationObject::SetNumberConversion(CDisplayDocument::Object& object, const QString& conversion) {
  int newLength = 0;
  // The conversion must fill the whole text: "%1.2f kW" fails with length 5 against size 8. Empty
  // text fails the first test, so back() is not reached.
  if (FindConversion(conversion, &newLength) != 0 || newLength != conversion.size() ||
      !IsNumberLetter(conversion.back())) {
    return false;
  }
  const QString format = EffectiveFormat(object);
  int length = 0;
  const int at = FindConversion(format, &length);
  // A format showing a string, such as "%s", is refused. The test for -1 comes first because
  // length is then still 0.
  if (at < 0 || !IsNumberLetter(format[at + length - 1])) return false;
  // The result becomes the object's own format, even if it began as the default.
  object.format = format.left(at) + conversion + format.mid(at + length);
  return true;
}
