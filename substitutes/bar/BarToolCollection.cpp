#include "substitutes/bar/BarToolCollection.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"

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
  for (CBarTool* tool : Items()) tool->SetMirror(m_bands ? this : nullptr);
}

void CBarToolCollection::OnPlaced(CBarTool* tool) {
  if (m_bands) tool->SetMirror(this);
}

void CBarToolCollection::OnUnplaced(CBarTool* tool) { tool->SetMirror(nullptr); }

void CBarToolCollection::MirrorState(const CBarTool& source, DISPID id) const {
  if (!m_bands) return;
  const LONG toolId = source.Id();
  auto mirror = [&](const CBarBand* band) {
    band->Tools()->ForEachWithId(toolId, [&](CBarTool* tool) {
      if (tool != &source) tool->Put(id, source.Value(id));
    });
  };
  for (const CBarBand* band : m_bands->Items()) {
    mirror(band);
    for (const CBarBand* child : band->ChildBands()->Items()) mirror(child);
  }
  if (id == barctl::kToolText && m_textShown) m_textShown();
}

void CBarToolCollection::MirrorComboItems(const CBarTool& source) const {
  if (!m_bands) return;
  const LONG toolId = source.Id();
  auto mirror = [&](const CBarBand* band) {
    band->Tools()->ForEachWithId(toolId, [&](CBarTool* tool) {
      if (tool != &source) tool->SetComboItems(source.ComboItems());
    });
  };
  for (const CBarBand* band : m_bands->Items()) {
    mirror(band);
    for (const CBarBand* child : band->ChildBands()->Items()) mirror(child);
  }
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
