/*
 * Adds to the generic collection what is special to bands: lookup by a variant key, the dispatch
 * methods for adding, removing and inserting, and a popup handler spread to the bands held.
 * OnPlaced and OnUnplaced keep that handler in step as bands come and go.
 */
#include "substitutes/bar/BarBandCollection.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarBand.h"
#include "protocol/BarIds.h"

CBarBandCollection::CBarBandCollection() { ShareMembers(Members()); }

CBarBandCollection* CBarBandCollection::Create() { return new CBarBandCollection(); }

const CDispatchClass<CBarBandCollection>& CBarBandCollection::Members() {
  static const CDispatchClass<CBarBandCollection> table = [] {
    using Self = CBarBandCollection;
    CDispatchClass<Self> t;
    AddItemMembers(t);
    t.AddMethod(barctl::kAdd, u"Add", [](Self& self, CDispArgs& a, COleVariant& r) {
      CBarBand* band = CBarBand::Create(a.String(0));
      self.Append(band);
      // The reference from Create goes to the caller, since Append has taken another for the
      // collection.
      r = COleVariant::FromDispatch(band, false);
    });
    t.AddMethod(barctl::kRemove, u"Remove",
                [](Self& self, CDispArgs& a, COleVariant&) { self.Remove(self.ItemOrThrow(a.Variant(0))); });
    t.AddMethod(barctl::kInsertBand, u"InsertBand", [](Self& self, CDispArgs& a, COleVariant&) {
      auto* band = dynamic_cast<CBarBand*>(a.Dispatch(1));
      if (band == nullptr) throw COleDispatchException(E_INVALIDARG, u"Not a band of this bar");
      self.Insert(a.Long(0), band);
    });
    return t;
  }();
  return table;
}

CBarBand* CBarBandCollection::Find(const VARIANT& key) const {
  // A number is a position and a string a name, so 2 or 2.0 finds the third band. A key of another
  // variant type finds nothing.
  if (key.vt == VT_I2 || key.vt == VT_I4 || key.vt == VT_R8 || key.vt == VT_R4) return At(COleVariant(key).ToLong());
  if (key.vt != VT_BSTR) return nullptr;
  return FindByName(COleVariant(key).ToString());
}

void CBarBandCollection::SetPopupHandler(std::function<void(CBarBand*)> handler) {
  m_popup = std::move(handler);
  // Reaches the bands already held; later ones get the handler in OnPlaced.
  for (CBarBand* band : Items()) band->SetPopupHandler(m_popup);
}

void CBarBandCollection::OnPlaced(CBarBand* band) {
  if (m_popup) band->SetPopupHandler(m_popup);
}

void CBarBandCollection::OnUnplaced(CBarBand* band) {
  // Without a handler of its own the collection leaves the band's as it is.
  if (m_popup) band->SetPopupHandler(nullptr);
}
