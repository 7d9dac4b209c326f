#pragma once
// CBarBand: one band of the bar control substitute (menu bar, popup menu, toolbar, status bar). It keeps
// every property its users put, owns its tools and child bands, and answers the members the program
// reads and copies; Properties() lists the stored ones with their types for the layout files. UI thread
// only.

#include "substitutes/bar/BarPropertyObject.h"

#include <vector>

class CBarToolCollection;
class CBarBandCollection;

class CBarBand : public CBarPropertyObject {
 public:
  static const std::vector<Property>& Properties();

  // A new band with one reference.
  static CBarBand* Create(const CString& name = CString());
  // A deep copy (tools and child bands copied), one reference.
  CBarBand* Clone() const;

  CString Name() const;
  bool NameIs(const CString& name) const;
  CString Caption() const;
  LONG Type() const;
  LONG Flags() const;
  bool Visible() const;

  CBarToolCollection* Tools() const { return m_tools; }            // borrowed
  CBarBandCollection* ChildBands() const { return m_childBands; }  // borrowed

  bool IsPlaced() const { return m_placed; }
  void SetPlaced(bool placed) { m_placed = placed; }
  // Asks for the band's popup to be shown (method 74); the bar's window decides where.
  void SetPopupHandler(std::function<void(CBarBand*)> handler) { m_popup = std::move(handler); }

 protected:
  CBarBand();
  ~CBarBand() override;

 private:
  static const CDispatchClass<CBarBand>& Members();

  CBarToolCollection* m_tools;
  CBarBandCollection* m_childBands;
  bool m_placed = false;
  std::function<void(CBarBand*)> m_popup;
};
