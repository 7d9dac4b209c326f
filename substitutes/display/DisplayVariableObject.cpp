#include "substitutes/display/DisplayVariableObject.h"

#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayDataObject.h"
#include "substitutes/display/DisplayValueItemObject.h"

#include <cmath>

CDisplayVariableObject::CDisplayVariableObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::VariablePtr variable)
    : m_scene(std::move(scene)), m_variable(std::move(variable)) {
  AddProperty(
      0, u"Value", [this](CDispArgs&, COleVariant& r) { r = ToOle(m_variable->value); },
      [this](CDispArgs&, const COleVariant& v) {
        m_variable->value = FromOle(v, m_variable->kind);
        m_variable->available = true;
        if (m_scene->document) m_scene->document->PropagateMappings();
        m_scene->Repaint();
      });
  AddProperty(1, u"Name", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(m_variable->name)); }, nullptr);
  AddProperty(5, u"DataObject", [this](CDispArgs&, COleVariant& r) {
    const bool list = m_variable->kind == CDisplayDocument::KindList || !m_variable->opcItemId.isEmpty();
    const long type = list ? CDisplayDocument::kListDataType : CDisplayDocument::kPlainDataType;
    r = COleVariant::FromDispatch(new CDisplayDataObject(type), false);
  }, nullptr);
  AddProperty(1001, u"Values", [this](CDispArgs&, COleVariant& r) {
    auto variable = m_variable;
    r = COleVariant::FromDispatch(
        new CDisplayCollection([variable] { return static_cast<long>(variable->items.size()); },
                               [variable](long i) -> IDispatch* {
                                 return new CDisplayValueItemObject(variable->items[static_cast<int>(i - 1)]);
                               }),
        false);
  }, nullptr);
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
