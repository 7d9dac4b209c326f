#include "substitutes/bar/BarPropertyObject.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispArgs.h"
#include "platform/com/OleException.h"
#include "substitutes/bar/BarContent.h"
#include "protocol/BarIds.h"

#include <QStringView>

#include <algorithm>
#include <deque>
#include <utility>

namespace {

COleVariant Initial(const CBarPropertyObject::Property& p, std::initializer_list<DISPID> trueAtStart) {
  switch (p.vt) {
    case VT_I2:
      return COleVariant(short(0));
    case VT_I4:
      return COleVariant(0L);
    case VT_UI4: {
      COleVariant v;
      v.vt = VT_UI4;
      v.ulVal = 0;
      return v;
    }
    case VT_BOOL:
      return COleVariant(std::find(trueAtStart.begin(), trueAtStart.end(), p.id) != trueAtStart.end());
    case VT_BSTR:
      return COleVariant(CString());
    default:
      return COleVariant();
  }
}

long long g_dispatchPuts = 0;

}  // namespace

const DISPID CBarPropertyObject::kKeyIds[3] = {barctl::kToolId, barctl::kToolName, barctl::kBandName};

long long CBarPropertyObject::DispatchPutCount() { return g_dispatchPuts; }

namespace {

// The positions of the ids of a table, made once per table (UI thread only): ids -1024 to 1023 (every id
// the tables hold) are found without a search.
const std::vector<short>& SlotsOf(const std::vector<CBarPropertyObject::Property>& table, DISPID firstId) {
  static std::deque<std::pair<const void*, std::vector<short>>> known;
  for (const auto& k : known) {
    if (k.first == &table) return k.second;
  }
  std::vector<short> positions(2048, -1);
  // Backwards, so that the first of an id in the table is the one kept.
  for (size_t i = table.size(); i-- > 0;) {
    const long long slot = static_cast<long long>(table[i].id) - firstId;
    if (slot >= 0 && slot < static_cast<long long>(positions.size())) positions[static_cast<size_t>(slot)] = static_cast<short>(i);
  }
  known.emplace_back(&table, std::move(positions));
  return known.back().second;
}

}  // namespace

CBarPropertyObject::CBarPropertyObject(const std::vector<Property>& properties)
    : m_properties(properties), m_slots(SlotsOf(properties, kFirstSlotId)), m_values(properties.size()) {}

int CBarPropertyObject::IndexOf(DISPID id) const {
  const long long slot = static_cast<long long>(id) - kFirstSlotId;
  if (slot >= 0 && slot < static_cast<long long>(m_slots.size())) return m_slots[static_cast<size_t>(slot)];
  for (size_t i = 0; i < m_properties.size(); ++i) {
    if (m_properties[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int CBarPropertyObject::IndexToStore(DISPID id) {
  // Files and copies store the properties in table order: the one after the last stored comes first.
  const size_t next = m_lastStored + 1u;
  const int index = next < m_properties.size() && m_properties[next].id == id ? static_cast<int>(next) : IndexOf(id);
  if (index >= 0) m_lastStored = static_cast<unsigned short>(index);
  return index;
}

void CBarPropertyObject::AddStoredProperties(std::initializer_list<DISPID> trueAtStart) {
  // The first values of a table are made once and copied into every new object (UI thread only).
  struct FirstValues {
    const std::vector<Property>* table;
    std::vector<DISPID> trueAtStart;
    std::vector<COleVariant> values;
  };
  static std::vector<FirstValues> known;
  const auto same = [&](const FirstValues& f) {
    return f.table == &m_properties && std::equal(f.trueAtStart.begin(), f.trueAtStart.end(), trueAtStart.begin(),
                                                  trueAtStart.end());
  };
  auto it = std::find_if(known.begin(), known.end(), same);
  if (it == known.end()) {
    FirstValues made{&m_properties, std::vector<DISPID>(trueAtStart), {}};
    for (const Property& p : m_properties) made.values.push_back(Initial(p, trueAtStart));
    known.push_back(std::move(made));
    it = known.end() - 1;
  }
  for (size_t i = 0; i < m_properties.size(); ++i) {
    const COleVariant& first = it->values[i];
    // A number or boolean owns nothing and is copied as it is into an empty value; a text is copied into a
    // string of its own.
    if (first.vt == VT_BSTR || m_values[i].vt != VT_EMPTY)
      m_values[i] = first;
    else
      static_cast<VARIANT&>(m_values[i]) = first;
  }
}

const COleVariant& CBarPropertyObject::Value(DISPID id) const {
  const int index = IndexOf(id);
  return index < 0 ? StoredValue(id) : m_values[static_cast<size_t>(index)];
}

COleVariant* CBarPropertyObject::ValueToFill(DISPID id, VARTYPE* type) {
  const int index = IndexToStore(id);
  if (index < 0) return nullptr;
  barctl::MarkContentChanged();
  Stored(id);
  *type = m_properties[static_cast<size_t>(index)].vt;
  return &m_values[static_cast<size_t>(index)];
}

void CBarPropertyObject::Set(DISPID id, const COleVariant& value) {
  barctl::MarkContentChanged();
  Stored(id);
  const int index = IndexToStore(id);
  if (index < 0) return SetStored(id, value);
  const Property& p = m_properties[static_cast<size_t>(index)];
  COleVariant& stored = m_values[static_cast<size_t>(index)];
  if (p.vt == VT_EMPTY || value.vt == p.vt) {
    stored = value;
    return;
  }
  COleVariant converted;
  converted.ChangeType(p.vt, &value);
  stored = converted;
}

void CBarPropertyObject::Set(DISPID id, COleVariant&& value) {
  const int index = IndexToStore(id);
  if (index < 0 || (m_properties[static_cast<size_t>(index)].vt != VT_EMPTY &&
                    value.vt != m_properties[static_cast<size_t>(index)].vt))
    return Set(id, static_cast<const COleVariant&>(value));
  barctl::MarkContentChanged();
  Stored(id);
  m_values[static_cast<size_t>(index)] = std::move(value);
}

void CBarPropertyObject::Put(DISPID id, const COleVariant& value) {
  barctl::MarkContentChanged();
  Stored(id);
  const int index = IndexToStore(id);
  if (index < 0) return SetStored(id, value);
  m_values[static_cast<size_t>(index)] = value;
}

LONG CBarPropertyObject::LongOf(DISPID id) const {
  const COleVariant& value = Value(id);
  return value.vt == VT_I4 ? static_cast<LONG>(value.lVal) : value.ToLong();
}

bool CBarPropertyObject::TextIs(DISPID id, const CString& text) const {
  const COleVariant& value = Value(id);
  if (value.vt != VT_BSTR) return value.ToString() == text;
  return QStringView(value.bstrVal, static_cast<qsizetype>(SysStringLen(value.bstrVal))) == text.qstr();
}

HRESULT CBarPropertyObject::GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const Property& p : m_properties) {
      if (CString(p.name).CompareNoCase(CString(names[i])) == 0) ids[i] = p.id;
    }
    if (ids[i] == DISPID_UNKNOWN && FAILED(CDispatchObject::GetIDsOfNames(&names[i], 1, &ids[i])))
      hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

// A put keeps the type the property holds (any value while it is empty, and always for a property of any
// type); a get, also asked as a method, gives a copy.
HRESULT CBarPropertyObject::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepInfo) {
  // Puts and plain method calls may change what the bar shows; gets never do.
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 || flags == DISPATCH_METHOD)
    barctl::MarkContentChanged();
  const int index = IndexOf(member);
  if (index < 0) return CDispatchObject::Invoke(member, flags, params, result, excepInfo);
  if (params != nullptr && params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  COleVariant& stored = m_values[static_cast<size_t>(index)];
  const CDispArgs args(flags, params);
  try {
    if (args.IsPut()) {
      const COleVariant value = args.PutValue();
      // A property of any type (a tag) takes every value as it is.
      if (m_properties[static_cast<size_t>(index)].vt == VT_EMPTY || stored.vt == VT_EMPTY || value.vt == stored.vt) {
        stored = value;
      } else {
        COleVariant converted;
        converted.ChangeType(stored.vt, &value);
        stored = converted;
      }
      Stored(member);
      ++g_dispatchPuts;
      AfterDispatchPut(member);
      return S_OK;
    }
  } catch (const COleException& e) {
    return e.m_sc;
  }
  if ((flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) == 0) return DISP_E_MEMBERNOTFOUND;
  if (result != nullptr) {
    VariantClear(result);
    COleVariant copy(stored);
    *result = copy.Detach();
  }
  return S_OK;
}
