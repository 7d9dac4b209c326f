#pragma once
// CBarBandCollection: the bar's bands or a band's child bands, numbered from 0. Item takes a position or a
// name and raises a dispatch exception for a missing item; objects handed out are new references. Holds
// one reference to each band. UI thread only.

#include "platform/com/DispatchObject.h"

#include <vector>

class CBarBand;

class CBarBandCollection : public CDispatchObject {
 public:
  static CBarBandCollection* Create();

  const std::vector<CBarBand*>& Items() const { return m_bands; }
  int Count() const { return static_cast<int>(m_bands.size()); }
  // Inserts at `position` (appends outside 0..Count); adds a reference; a placed band is copied.
  CBarBand* Insert(int position, CBarBand* band);
  CBarBand* Append(CBarBand* band) { return Insert(-1, band); }
  CBarBand* Find(const VARIANT& key) const;
  CBarBand* FindByName(const CString& name) const;
  void RemoveAt(int index);
  void Clear();

 protected:
  CBarBandCollection();
  ~CBarBandCollection() override;

 private:
  void AddMembers();
  CBarBand* ItemOrThrow(const VARIANT& key) const;

  std::vector<CBarBand*> m_bands;
};
