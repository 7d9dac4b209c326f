/*
 * Exposes one drawing variable to automation clients and converts values between Qt and OLE form.
 * A read of Value goes through ToOle. A put goes through FromOle, marks the variable available,
 * propagates the document's mappings and asks the scene for a repaint. The variable is shared with
 * the document, so a put changes what is drawn and not a copy. ConvertTo is the path without
 * exceptions, for values that may not fit.
 */
#include "substitutes/display/DisplayVariableObject.h"

#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayDataObject.h"
#include "substitutes/display/DisplayValueItemObject.h"

#include <cmath>

CDisplayVariableObject::CDisplayVariableObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::VariablePtr variable)
    : m_scene(std::move(scene)), m_variable(std::move(variable)) {
  ShareMembers(Members());
}

const CDispatchClass<CDisplayVariableObject>& CDisplayVariableObject::Members() {
  using Self = CDisplayVariableObject;
  // Built once, on first use, and shared by the instances. The handlers therefore capture no
  // object and reach the variable through the Self they are given.
  static const CDispatchClass<Self> table = [] {
    CDispatchClass<Self> t;
    t.AddProperty(
        0, u"Value", [](Self& self, CDispArgs&, COleVariant& r) { r = ToOle(self.m_variable->value); },
        [](Self& self, CDispArgs&, const COleVariant& v) {
          // The conversion comes first: if it throws, the old value and the available flag stay as
          // they were.
          self.m_variable->value = FromOle(v, self.m_variable->kind);
          self.m_variable->available = true;
          // Mappings run before the repaint is requested, so the redraw finds their results in
          // place. A scene may have no document, hence the test.
          if (self.m_scene->document) self.m_scene->document->PropagateMappings();
          self.m_scene->Repaint();
        });
    t.AddProperty(1, u"Name", [](Self& self, CDispArgs&, COleVariant& r) { r = COleVariant(CString(self.m_variable->name)); },
                  nullptr);
    t.AddProperty(5, u"DataObject", [](Self& self, CDispArgs&, COleVariant& r) {
      // A non-empty opcItemId gives the list type whatever the variable's kind.
      const bool list = self.m_variable->kind == CDisplayDocument::KindList || !self.m_variable->opcItemId.isEmpty();
      const long type = list ? CDisplayDocument::kListDataType : CDisplayDocument::kPlainDataType;
      r = COleVariant::FromDispatch(new CDisplayDataObject(type), false);
    }, nullptr);
    t.AddProperty(1001, u"Values", [](Self& self, CDispArgs&, COleVariant& r) {
      // The collection captures the variable and not this object, so it can outlive it. The count
      // is read at each call and follows later changes to the items.
      auto variable = self.m_variable;
      r = COleVariant::FromDispatch(
          new CDisplayCollection([variable] { return static_cast<long>(variable->items.size()); },
                                 [variable](long i) -> IDispatch* {
                                   return new CDisplayValueItemObject(variable->items[static_cast<int>(i - 1)]);
                                 }),
          false);
    }, nullptr);
    return t;
  }();
  return table;
}

COleVariant CDisplayVariableObject::ToOle(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return COleVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong: return COleVariant(static_cast<long>(value.toLongLong()));
    case QMetaType::Double: return COleVariant(value.toDouble());
    default: return COleVariant(CString(value.toString()));
  }
}

QVariant CDisplayVariableObject::FromOle(const COleVariant& value, CDisplayDocument::VariableKind kind) {
  switch (kind) {
    case CDisplayDocument::KindLong: return QVariant(static_cast<int>(value.ToLong()));
    case CDisplayDocument::KindDouble: return QVariant(value.ToDouble());
    case CDisplayDocument::KindBool: return QVariant(value.ToBool());
    case CDisplayDocument::KindString:
    case CDisplayDocument::KindList: return QVariant(value.ToString().qstr());
  }
  return QVariant();
}

bool CDisplayVariableObject::ConvertTo(const QVariant& value, CDisplayDocument::VariableKind kind, QVariant* out) {
  bool ok = true;
  switch (kind) {
    case CDisplayDocument::KindLong: {
      const double d = value.toDouble(&ok);
      // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      // When the conversion fails, *out is left untouched.
      if (ok) *out = QVariant(static_cast<int>(std::lround(d)));
      return ok;
    }
    case CDisplayDocument::KindDouble: {
      const double d = value.toDouble(&ok);
      if (ok) *out = QVariant(d);
      return ok;
    }
    case CDisplayDocument::KindBool:
      *out = QVariant(value.toBool());
      return true;
    case CDisplayDocument::KindString:
    case CDisplayDocument::KindList:
      *out = QVariant(value.toString());
      return true;
  }
  return false;
}
