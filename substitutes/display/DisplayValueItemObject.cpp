/*
 * Answers one copied text under two numbers: 3, and 0, which is COM's default member.
 */
#include "substitutes/display/DisplayValueItemObject.h"

CDisplayValueItemObject::CDisplayValueItemObject(const QString& value) {
  const CString text(value);
  AddMethod(3, u"Value", [text](CDispArgs&, COleVariant& r) { r = COleVariant(text); });
  AddProperty(0, u"Text", [text](CDispArgs&, COleVariant& r) { r = COleVariant(text); }, nullptr);
}
