#pragma once
// CDisplayVariableObject: a variable of a data source or of an embedded drawing: Value (DISPID 0, get and
// put; a put is converted to the variable's kind and redraws the display), Name (1), the data object (5)
// and the value list (1001, numbered from 1). UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayVariableObject : public CDispatchObject {
 public:
  CDisplayVariableObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::VariablePtr variable);

  static COleVariant ToOle(const QVariant& value);
  // Converts to the variable's kind; throws COleException when the value does not fit.
  static QVariant FromOle(const COleVariant& value, CDisplayDocument::VariableKind kind);
  // A value from a value source converted to the variable's kind; false when it does not convert.
  static bool ConvertTo(const QVariant& value, CDisplayDocument::VariableKind kind, QVariant* out);

 private:
  static const CDispatchClass<CDisplayVariableObject>& Members();
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::VariablePtr m_variable;
};
