/*
 * Builds a band on top of the property store of its base class, together with a tool collection
 * and a child band collection that are made in the constructor and released in the destructor.
 * Automation callers reach these collections, the copy and the popup through one dispatch table
 * shared by the bands, while C++ callers use typed getters that convert the stored variant on each
 * call. Copying runs through tools and child bands recursively, so a whole tree of bands is
 * duplicated.
 */
#include "substitutes/bar/BarBand.h"

#include "substitutes/bar/BarBandCollection.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

const std::vector<CBarBand::Property>& CBarBand::Properties() {
  // Each row is an id, a variant type and a name. Clone copies by walking this list, so a stored
  // property without a row here has to be copied by hand, as the picture is.
  static const std::vector<Property> props = {
      {141, VT_BSTR, u"Name"},       {-518, VT_BSTR, u"Caption"},    {13, VT_I4, u"Type"},
      {1, VT_I4, u"Flags"},          {14, VT_BOOL, u"Visible"},      {2, VT_I4, u"DockingArea"},
      {3, VT_I4, u"DockLine"},       {4, VT_I4, u"DockingOffset"},   {5, VT_I4, u"Left"},
      {6, VT_I4, u"Top"},            {7, VT_I4, u"Width"},           {8, VT_I4, u"Height"},
      {9, VT_I4, u"Property9"},      {11, VT_I4, u"Property11"},     {15, VT_I4, u"Property15"},
      {16, VT_BOOL, u"Property16"},  {18, VT_I4, u"Property18"},     {41, VT_I2, u"Property41"},
      {75, VT_I4, u"Property75"},    {116, VT_I4, u"Property116"},   {173, VT_I4, u"Property173"},
      {178, VT_EMPTY, u"Tag"},       {280, VT_I4, u"Property280"},   {312, VT_BOOL, u"Property312"},
      {325, VT_UI4, u"Property325"}, {345, VT_I2, u"Property345"},   {389, VT_I2, u"Property389"},
      {391, VT_I4, u"Property391"},
  };
  return props;
}

CBarBand::CBarBand()
    : CBarPropertyObject(Properties()),
      m_tools(CBarToolCollection::Create(false)),
      m_childBands(CBarBandCollection::Create()) {
  AddStoredProperties({barctl::kBandVisible});
  ShareMembers(Members());
}

CBarBand::~CBarBand() {
  m_tools->Release();
  m_childBands->Release();
}

CBarBand* CBarBand::Create(const CString& name) {
  auto* band = new CBarBand();
  // Stored even when the name is empty, so that the name is a string variant, the type the name
  // index of a collection requires.
  band->Set(barctl::kBandName, COleVariant(name));
  return band;
}

const CDispatchClass<CBarBand>& CBarBand::Members() {
  static const CDispatchClass<CBarBand> table = [] {
    CDispatchClass<CBarBand> t;
    t.AddStoredProperty(DISPID_PICTURE, u"Picture", COleVariant());
    t.AddProperty(barctl::kBandTools, u"Tools",
                  [](CBarBand& self, CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(self.m_tools); }, nullptr);
    t.AddProperty(barctl::kBandChildBands, u"ChildBands",
                  [](CBarBand& self, CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(self.m_childBands); },
                  nullptr);
    // The false hands the reference made by Clone to the caller without adding another; the two
    // collection properties above do add one, because the band keeps its own.
    t.AddMethod(barctl::kBandCopy, u"CreateCopy",
                [](CBarBand& self, CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(self.Clone(), false); });
    t.AddMethod(barctl::kBandPopup, u"PopupMenu", [](CBarBand& self, CDispArgs&, COleVariant&) {
      if (self.m_popup) self.m_popup(&self);
    });
    return t;
  }();
  return table;
}

// The copy starts unplaced and without a popup handler; a collection supplies both when it takes
// the copy in.
CBarBand* CBarBand::Clone() const {
  auto* copy = new CBarBand();
  for (const Property& p : Properties()) copy->Put(p.id, Value(p.id));
  copy->SetStored(DISPID_PICTURE, GetStored(DISPID_PICTURE));
  for (CBarTool* tool : m_tools->Items()) {
    CBarTool* t = tool->Clone();
    copy->m_tools->Append(t);
    // Append took its own reference, so the one from Clone is given back. The fresh tool is not
    // placed yet, so Append keeps this very object instead of copying it again.
    t->Release();
  }
  for (CBarBand* child : m_childBands->Items()) {
    CBarBand* c = child->Clone();
    copy->m_childBands->Append(c);
    c->Release();
  }
  return copy;
}

CString CBarBand::Name() const { return Get(barctl::kBandName).ToString(); }
bool CBarBand::NameIs(const CString& name) const { return TextIs(barctl::kBandName, name); }
CString CBarBand::Caption() const { return Get(DISPID_CAPTION).ToString(); }
LONG CBarBand::Type() const { return Get(barctl::kBandType).ToLong(); }
LONG CBarBand::Flags() const { return Get(barctl::kBandFlags).ToLong(); }
bool CBarBand::Visible() const { return Get(barctl::kBandVisible).ToBool(); }
