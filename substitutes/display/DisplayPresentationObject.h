#pragma once
// CDisplayPresentationObject: how a value object shows its value, as the engine's native interfaces give
// it: entry 13 is the collection of its parts (count entry 8, item entry 7 by number from 1), in the order
// they are drawn: the text before the conversion (kind 40), the conversion (kind 44 for a number, 41 for a
// text) and the text after it (kind 40); empty texts are no parts. The number part sets the number format
// (see CDisplayNumberFormatObject). Built on the object's format, or the engine's default format ("%1.2f"
// for a double variable, else "%s"). UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayPresentationObject : public CDispatchObject {
 public:
  enum PartKind { kTextPart = 40, kStringPart = 41, kNumberPart = 44 };

  struct Part {
    PartKind kind;
    QString text;
  };

  CDisplayPresentationObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::ObjectPtr object);

  // The parts of the object's format.
  static std::vector<Part> Split(const CDisplayDocument::Object& object);
  // Replaces the number conversion of the object's format by `conversion` (one conversion such as "%1.2f"),
  // keeping the texts around it; false when the format has no number conversion or `conversion` is none.
  static bool SetNumberConversion(CDisplayDocument::Object& object, const QString& conversion);

 private:
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::ObjectPtr m_object;
};
