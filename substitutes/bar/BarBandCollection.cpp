#include "substitutes/bar/BarBandCollection.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarIds.h"

CBarBandCollection::CBarBandCollection() { AddMembers(); }

CBarBandCollection::~CBarBandCollection() { Clear(); }

CBarBandCollection* CBarBandCollection::Create() { return new CBarBandCollection(); }

void CBarBandCollection::AddMembers() {
  auto item = [this](CDispArgs& a, COleVariant& r) { r = COleVariant::FromDispatch(ItemOrThrow(a.Variant(0))); };
  AddMethod(barctl::kItem, u"Item", item);
  AddProperty(barctl::kItem, u"Item", item, nullptr);
  auto count = [this](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<short>(Count())); };
  AddMethod(barctl::kCount, u"Count", count);
  AddProperty(barctl::kCount, u"Count", count, nullptr);
  AddMethod(barctl::kAdd, u"Add", [this](CDispArgs& a, COleVariant& r) {
    CBarBand* band = CBarBand::Create(a.String(0));
    Append(band);
    r = COleVariant::FromDispatch(band, false);
  });
  AddMethod(barctl::kRemove, u"Remove", [this](CDispArgs& a, COleVariant&) {
    CBarBand* band = ItemOrThrow(a.Variant(0));
    for (size_t i = 0; i < m_bands.size(); ++i) {
      if (m_bands[i] == band) {
        RemoveAt(static_cast<int>(i));
        return;
      }
    }
  });
  AddMethod(barctl::kInsertBand, u"InsertBand", [this](CDispArgs& a, COleVariant&) {
    auto* band = dynamic_cast<CBarBand*>(a.Dispatch(1));
    if (band == nullptr) throw COleDispatchException(E_INVALIDARG, u"Not a band of this bar");
    Insert(a.Long(0), band);
  });
}

CBarBand* CBarBandCollection::Insert(int position, CBarBand* band) {
  CBarBand* placed = band;
  if (band->IsPlaced()) {
    placed = band->Clone();
  } else {
    band->AddRef();
  }
  placed->SetPlaced(true);
  if (position < 0 || position > Count()) position = Count();
  m_bands.insert(m_bands.begin() + position, placed);
  return placed;
}

CBarBand* CBarBandCollection::FindByName(const CString& name) const {
  for (CBarBand* b : m_bands) {
    if (b->Name() == name) return b;
  }
  return nullptr;
}

CBarBand* CBarBandCollection::Find(const VARIANT& key) const {
  if (key.vt == VT_I2 || key.vt == VT_I4 || key.vt == VT_R8 || key.vt == VT_R4) {
    const LONG index = COleVariant(key).ToLong();
    if (index < 0 || index >= Count()) return nullptr;
    return m_bands[static_cast<size_t>(index)];
  }
  if (key.vt != VT_BSTR) return nullptr;
  return FindByName(COleVariant(key).ToString());
}

CBarBand* CBarBandCollection::ItemOrThrow(const VARIANT& key) const {
  CBarBand* band = Find(key);
  if (band == nullptr) throw COleDispatchException(DISP_E_BADINDEX, u"Invalid key");
  return band;
}

void CBarBandCollection::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  CBarBand* band = m_bands[static_cast<size_t>(index)];
  m_bands.erase(m_bands.begin() + index);
  band->SetPlaced(false);
  band->Release();
}

void CBarBandCollection::Clear() {
  while (!m_bands.empty()) RemoveAt(Count() - 1);
}
