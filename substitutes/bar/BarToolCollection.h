#pragma once
// CBarToolCollection: the tools of a band, or the bar's collection of every tool. Numbered from 0; Item
// takes a position or a name (the bar's collection also a tool id in decimal), method 138 a tool id; both
// raise a dispatch exception for a missing item. The collection holds one reference to each tool; objects
// it hands out are new references. Adding and inserting change this collection only: a band's tools and
// the bar's own collection are kept apart (docs/bar-layout-format.md); only the enabled, checked and visible
// states (and a text tool's text) put on a tool of the bar's own collection reach every instance of that
// tool in the bands, as the program expects when it changes a tool found by its id. The bar's own
// collection also names the first band holding a tool of an id range (1111), from its index of the bands'
// tools, so the program need not walk every band to find a few tools. UI thread only.

#include "substitutes/bar/BarCollection.h"

#include <functional>
#include <vector>

class CBarBand;
class CBarBandCollection;
class CBarTool;

class CBarToolCollection : public CBarCollection<CBarTool> {
 public:
  // `findsById`: Item also accepts a tool id written in decimal (the bar's own collection).
  static CBarToolCollection* Create(bool findsById);

  CBarTool* Find(const VARIANT& key) const override;
  CBarTool* FindById(LONG id) const;

  // The bar's bands (borrowed; null to stop mirroring): the bar's own collection then mirrors its tools'
  // states into them.
  void SetBands(CBarBandCollection* bands);
  // Copies the state `id` of `source` to every tool with its id in the bands and their child bands.
  void MirrorState(const CBarTool& source, DISPID id) const;
  // Copies the combo box entries of `source` the same way.
  void MirrorComboItems(const CBarTool& source) const;
  // Whether every tool with the id `toolId` in the bands and their child bands shows the enabled state
  // (true when there is none).
  bool InstancesEnabledAs(LONG toolId, bool enabled) const;
  // The first band or child band in band order (each band followed by its child bands) whose own tools hold
  // one with an id from `firstId` to `lastId`; null when none, or when this collection mirrors no bands.
  CBarBand* FirstBandHolding(LONG firstId, LONG lastId) const;
  // Called after a text tool's text was mirrored: the bar shows it without waiting for a re-layout (the
  // program sets such texts without one).
  void SetTextShown(std::function<void()> shown) { m_textShown = std::move(shown); }

 protected:
  explicit CBarToolCollection(bool findsById);
  ~CBarToolCollection() override;

  void OnPlaced(CBarTool* tool) override;
  void OnUnplaced(CBarTool* tool) override;

 private:
  static const CDispatchClass<CBarToolCollection>& Members();

  // Calls visit(tool, band, order) for every tool with an id from firstId to lastId in the bands and their
  // child bands: its band and its place among all their tools in band order. In band order within an id.
  template <class Visit>
  void ForEachInstance(LONG firstId, LONG lastId, Visit&& visit) const;
  // The tools of the bands and their child bands ordered by id (band order within an id), made on the
  // second lookup after any bar's collections changed what they hold (barctl::ItemsGeneration), so that
  // lookups between such changes cost a search each and one right after a change no more than a walk over
  // the bands' tools; null while the walk is used. The pointers are read only while the generation stays.
  struct InstanceIndex {
    unsigned long long items = ~0ull;
    int lookups = 0;
    bool built = false;
    struct Entry {
      LONG id;
      int order;  // the place in band order
      CBarTool* tool;
      CBarBand* band;
    };
    std::vector<Entry> byId;
  };
  const InstanceIndex* CurrentInstances() const;

  bool m_findsById;
  CBarBandCollection* m_bands = nullptr;
  std::function<void()> m_textShown;
  mutable InstanceIndex m_instances;
};
