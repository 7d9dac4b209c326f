#include "substitutes/bar/BarToolCollection.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarContent.h"
#include "substitutes/bar/BarBandCollection.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"

#include <algorithm>

namespace {

bool IsNumberKey(const VARIANT& key) {
  return key.vt == VT_I2 || key.vt == VT_I4 || key.vt == VT_R8 || key.vt == VT_R4 || key.vt == VT_UI4;
}

bool ParseDecimal(const CString& text, LONG* value) {
  bool ok = false;
  const int v = text.qstr().trimmed().toInt(&ok, 10);
  if (ok) *value = v;
  return ok;
}

}  // namespace

CBarToolCollection::CBarToolCollection(bool findsById) : m_findsById(findsById) { ShareMembers(Members()); }

CBarToolCollection* CBarToolCollection::Create(bool findsById) { return new CBarToolCollection(findsById); }

// Tools leave while this object is still whole, so none keeps a pointer to it.
CBarToolCollection::~CBarToolCollection() { Clear(); }

void CBarToolCollection::SetBands(CBarBandCollection* bands) {
  m_bands = bands;
  m_instances = InstanceIndex();
  for (CBarTool* tool : Items()) tool->SetMirror(m_bands ? this : nullptr);
}

void CBarToolCollection::OnPlaced(CBarTool* tool) {
  if (m_bands) tool->SetMirror(this);
}

void CBarToolCollection::OnUnplaced(CBarTool* tool) { tool->SetMirror(nullptr); }

const CBarToolCollection::InstanceIndex* CBarToolCollection::CurrentInstances() const {
  if (m_instances.items != barctl::ItemsGeneration()) {
    m_instances.items = barctl::ItemsGeneration();
    m_instances.lookups = 0;
    m_instances.built = false;
    m_instances.byId.clear();
  }
  if (m_instances.built) return &m_instances;
  if (++m_instances.lookups < 2) return nullptr;
  std::vector<InstanceIndex::Entry>& entries = m_instances.byId;
  auto add = [&](CBarBand* band) {
    for (CBarTool* tool : band->Tools()->Items())
      entries.push_back({tool->Id(), static_cast<int>(entries.size()), tool, band});
  };
  for (CBarBand* band : m_bands->Items()) {
    add(band);
    for (CBarBand* child : band->ChildBands()->Items()) add(child);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.id != b.id ? a.id < b.id : a.order < b.order; });
  m_instances.built = true;
  return &m_instances;
}

template <class Visit>
void CBarToolCollection::ForEachInstance(LONG firstId, LONG lastId, Visit&& visit) const {
  if (!m_bands) return;
  if (const InstanceIndex* index = CurrentInstances()) {
    auto it = std::lower_bound(index->byId.begin(), index->byId.end(), firstId,
                               [](const auto& entry, LONG id) { return entry.id < id; });
    for (; it != index->byId.end() && it->id <= lastId; ++it) visit(it->tool, it->band, it->order);
    return;
  }
  // The bands' own indexes are left alone: made for this walk they would cost more than it.
  int order = 0;
  auto walk = [&](CBarBand* band) {
    for (CBarTool* tool : band->Tools()->Items()) {
      const LONG id = tool->Id();
      if (id >= firstId && id <= lastId) visit(tool, band, order);
      ++order;
    }
  };
  for (CBarBand* band : m_bands->Items()) {
    walk(band);
    for (CBarBand* child : band->ChildBands()->Items()) walk(child);
  }
}

void CBarToolCollection::MirrorState(const CBarTool& source, DISPID id) const {
  ForEachInstance(source.Id(), source.Id(), [&](CBarTool* tool, CBarBand*, int) {
    if (tool != &source) tool->Put(id, source.Value(id));
  });
  if (m_bands && id == barctl::kToolText && m_textShown) m_textShown();
}

void CBarToolCollection::MirrorComboItems(const CBarTool& source) const {
  ForEachInstance(source.Id(), source.Id(), [&](CBarTool* tool, CBarBand*, int) {
    if (tool != &source) tool->SetComboItems(source.ComboItems());
  });
}

bool CBarToolCollection::InstancesEnabledAs(LONG toolId, bool enabled) const {
  bool same = true;
  ForEachInstance(toolId, toolId,
                  [&](CBarTool* tool, CBarBand*, int) { same = same && tool->Enabled() == enabled; });
  return same;
}

CBarBand* CBarToolCollection::FirstBandHolding(LONG firstId, LONG lastId) const {
  CBarBand* first = nullptr;
  int firstOrder = 0;
  ForEachInstance(firstId, lastId, [&](CBarTool*, CBarBand* band, int order) {
    if (first && order >= firstOrder) return;
    first = band;
    firstOrder = order;
  });
  return first;
}

const CDispatchClass<CBarToolCollection>& CBarToolCollection::Members() {
  static const CDispatchClass<CBarToolCollection> table = [] {
    using Self = CBarToolCollection;
    CDispatchClass<Self> t;
    AddItemMembers(t);
    t.AddMethod(barctl::kAdd, u"Add", [](Self& self, CDispArgs& a, COleVariant& r) {
      CBarTool* tool = CBarTool::Create(a.Long(0), a.String(1));
      self.Append(tool);
      r = COleVariant::FromDispatch(tool, false);
    });
    t.AddMethod(barctl::kRemove, u"Remove", [](Self& self, CDispArgs& a, COleVariant&) {
      CBarTool* tool = self.ItemOrThrow(a.Variant(0));
      self.Remove(tool);
    });
    t.AddMethod(barctl::kNewTool, u"CreateTool", [](Self&, CDispArgs& a, COleVariant& r) {
      const LONG id = a.IsMissing(0) ? 0 : a.Long(0);
      const CString name = a.IsMissing(1) ? CString() : a.String(1);
      r = COleVariant::FromDispatch(CBarTool::Create(id, name), false);
    });
    t.AddMethod(barctl::kRemoveAll, u"RemoveAll", [](Self& self, CDispArgs&, COleVariant&) { self.Clear(); });
    const auto insert = [](Self& self, CDispArgs& a, COleVariant&) {
      auto* tool = dynamic_cast<CBarTool*>(a.Dispatch(1));
      if (tool == nullptr) throw COleDispatchException(E_INVALIDARG, u"Not a tool of this bar");
      self.Insert(a.Long(0), tool);
    };
    t.AddMethod(barctl::kInsertTool, u"InsertTool", insert);
    t.AddMethod(barctl::kInsertAt, u"Insert", insert);
    t.AddMethod(barctl::kToolById, u"ToolById", [](Self& self, CDispArgs& a, COleVariant& r) {
      CBarTool* tool = self.FindById(a.Long(0));
      if (tool == nullptr) throw COleDispatchException(DISP_E_BADINDEX, u"No tool with this id");
      r = COleVariant::FromDispatch(tool);
    });
    t.AddMethod(barctl::kBandHoldingToolIds, u"BandHoldingToolIds", [](Self& self, CDispArgs& a, COleVariant& r) {
      if (!self.m_bands) throw COleDispatchException(DISP_E_MEMBERNOTFOUND, u"Only the bar's tools know bands");
      if (CBarBand* band = self.FirstBandHolding(a.Long(0), a.Long(1))) r = COleVariant::FromDispatch(band);
    });
    t.AddMethod(barctl::kRemoveTool, u"DeleteTool", [](Self& self, CDispArgs& a, COleVariant&) {
      auto* tool = dynamic_cast<CBarTool*>(a.Dispatch(0));
      if (tool == nullptr || !self.Remove(tool)) throw COleDispatchException(DISP_E_BADINDEX, u"Tool not in collection");
    });
    return t;
  }();
  return table;
}

CBarTool* CBarToolCollection::FindById(LONG id) const { return FindFirstById(id); }

CBarTool* CBarToolCollection::Find(const VARIANT& key) const {
  if (IsNumberKey(key)) return At(COleVariant(key).ToLong());
  if (key.vt != VT_BSTR) return nullptr;
  const CString name = COleVariant(key).ToString();
  if (CBarTool* byName = FindByName(name)) return byName;
  LONG id = 0;
  if (m_findsById && ParseDecimal(name, &id)) return FindById(id);
  return nullptr;
}
