#pragma once
// CBarBandCollection: the bar's bands or a band's child bands, numbered from 0. Item takes a position or a
// name and raises a dispatch exception for a missing item; objects handed out are new references. Holds
// one reference to each band. UI thread only.

#include "substitutes/bar/BarCollection.h"

#include <functional>

class CBarBand;

class CBarBandCollection : public CBarCollection<CBarBand> {
 public:
  static CBarBandCollection* Create();

  CBarBand* Find(const VARIANT& key) const override;

  // What a band of this collection does for its popup method (74); null: nothing.
  void SetPopupHandler(std::function<void(CBarBand*)> handler);

 protected:
  CBarBandCollection();
  ~CBarBandCollection() override = default;

  void OnPlaced(CBarBand* band) override;
  void OnUnplaced(CBarBand* band) override;

 private:
  static const CDispatchClass<CBarBandCollection>& Members();

  std::function<void(CBarBand*)> m_popup;
};
