/*
 * Keeps one tool of the bar: table properties held by the base class, and pictures by state, combo
 * items and a shortcut held here. Dispatch calls reach either the property table or the members
 * built in Members(). A dispatch put of a table property ends in AfterDispatchPut, which first
 * settles the combo selection and then tells the mirror, whereas Set and Put called from C++ skip
 * that step. Pictures read from a layout file stay encoded until PictureObject is asked for them,
 * so the picture map can change during const calls.
 */
#include "substitutes/bar/BarTool.h"

#include "platform/com/OleDispatchException.h"
#include "platform/com/OlePicture.h"
#include "substitutes/bar/BarComboList.h"
#include "substitutes/bar/BarContent.h"
#include "substitutes/bar/BarLayoutFile.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarToolCollection.h"

#include <cstdint>

// The base class knows the table by its address and keeps a reference to it in each tool, so it
// has to be this one static object. The type column decides what a put is converted to: a number
// put as text into ToolID is stored as VT_I4, while VT_EMPTY rows take a value of any type
// unchanged. Row order matters for speed, as storing in table order finds the next row without a
// lookup.
const std::vector<CBarTool::Property>& CBarTool::Properties() {
  static const std::vector<Property> props = {
      {19, VT_I4, u"ToolID"},         {20, VT_BSTR, u"Name"},          {-518, VT_BSTR, u"Caption"},
      {22, VT_BSTR, u"ToolTipText"},  {30, VT_BSTR, u"Description"},   {31, VT_I4, u"ControlType"},
      {35, VT_BSTR, u"SubBand"},      {49, VT_BSTR, u"Category"},      {100, VT_BSTR, u"Text"},
      {26, VT_BOOL, u"Checked"},      {136, VT_BOOL, u"Visible"},      {-514, VT_BOOL, u"Enabled"},
      {8, VT_I4, u"Property8"},       {15, VT_I4, u"Property15"},      {21, VT_I4, u"Property21"},
      {27, VT_I4, u"Style"},          {28, VT_I4, u"Property28"},      {37, VT_I4, u"Property37"},
      {103, VT_I2, u"Property103"},   {104, VT_I2, u"Property104"},    {105, VT_I2, u"Property105"},
      {106, VT_I4, u"Property106"},   {158, VT_BOOL, u"Property158"},  {179, VT_EMPTY, u"TagVariant"},
      {247, VT_EMPTY, u"Property247"}, {255, VT_I4, u"Property255"},   {285, VT_BOOL, u"Property285"},
      {287, VT_I2, u"Property287"},   {313, VT_I4, u"Property313"},    {334, VT_I2, u"Property334"},
      {335, VT_I2, u"Property335"},   {336, VT_I4, u"Property336"},    {344, VT_I4, u"Property344"},
      {392, VT_BSTR, u"Property392"}, {-547, VT_I2, u"SelStart"},      {-548, VT_I2, u"SelLength"},
  };
  return props;
}

CBarTool::CBarTool() : CBarPropertyObject(Properties()) {
  // The booleans named here start TRUE; the other booleans of the table start FALSE.
  AddStoredProperties({barctl::kToolVisible, barctl::kToolEnabled});
  ShareMembers(Members());
}

// Id and name are set while the tool is in no collection yet, so no collection's index has to be
// made again for them.
CBarTool* CBarTool::Create(LONG id, const CString& name) {
  auto* tool = new CBarTool();
  tool->Set(barctl::kToolId, COleVariant(id));
  tool->Set(barctl::kToolName, COleVariant(name));
  return tool;
}

const CDispatchClass<CBarTool>& CBarTool::Members() {
  static const CDispatchClass<CBarTool> table = [] {
    CDispatchClass<CBarTool> t;
    t.AddProperty(DISPID_HWND, u"hWnd", [](CBarTool&, CDispArgs&, COleVariant& r) { r = COleVariant(0L); }, nullptr);
    t.AddMethod(barctl::kToolCopy, u"CreateCopy", [](CBarTool& self, CDispArgs&, COleVariant& r) {
      // Clone returns a new object with its first reference; false hands that reference to the
      // variant instead of adding a second one that nobody would release.
      r = COleVariant::FromDispatch(self.Clone(), false);
    });
    // Empty while an instance of a tool of the bar's own collection shows another enabled state than it.
    t.AddProperty(
        barctl::kToolEnabledEverywhere, u"EnabledEverywhere",
        [](CBarTool& self, CDispArgs&, COleVariant& r) {
          // A tool without a mirror has no instances to compare with and answers with its own
          // state.
          const bool enabled = self.Enabled();
          if (self.m_mirror == nullptr || self.m_mirror->InstancesEnabledAs(self.Id(), enabled)) r = COleVariant(enabled);
        },
        nullptr);
    AddPictureMembers(t);
    AddComboMembers(t);
    return t;
  }();
  return table;
}

// Pictures of the four states (0 normal, 1 pressed, 2 hover, 3 disabled). The tool keeps a copy of a
// picture whose handle its giver may free right after; a picture object that frees its handle itself is
// shared as it is (one picture for the many tools of a menu).
void CBarTool::AddPictureMembers(CDispatchClass<CBarTool>& t) {
  t.AddMethod(56, u"SetPicture", [](CBarTool& self, CDispArgs& a, COleVariant&) {
    // A missing argument, an empty variant and a null object all mean the same: the picture of
    // that state is removed. The checks below throw before anything is stored, so a rejected
    // picture leaves the former one in place.
    const COleVariant picture = a.Count() > 1 ? a.Variant(1) : COleVariant();
    if (picture.vt == VT_EMPTY || (picture.vt == VT_DISPATCH && picture.pdispVal == nullptr)) {
      self.SetPicture(a.Long(0), -1, QImage());
      return;
    }
    const COlePicture* given = picture.vt == VT_DISPATCH ? COlePicture::FromDispatch(picture.pdispVal) : nullptr;
    if (given == nullptr) throw COleDispatchException(E_INVALIDARG, u"Not a picture");
    const QImage image = given->Image();
    if (image.isNull()) throw COleDispatchException(E_INVALIDARG, u"Not a picture");
    if (given->OwnsHandle()) {
      self.SharePicture(a.Long(0), picture.pdispVal, given->Type(), image.size());
      return;
    }
    self.SetPicture(a.Long(0), given->Type(), image);
  });
  t.AddMethod(58, u"GetPicture", [](CBarTool& self, CDispArgs& a, COleVariant& r) {
    // Asking may decode a picture that is still in its file form; data that cannot be decoded
    // gives the same error as a state without a picture.
    const COleVariant* picture = self.PictureObject(a.Long(0));
    if (picture == nullptr) throw COleDispatchException(DISP_E_BADINDEX, u"The tool has no picture in this state");
    r = *picture;
  });
  t.AddMethod(406, u"ClearPicture", [](CBarTool& self, CDispArgs& a, COleVariant&) { self.SetPicture(a.Long(0), -1, QImage()); });
  // The picture of a state as a new bitmap handle that the caller deletes; put takes an icon or bitmap handle.
  t.AddProperty(
      288, u"PictureHandle",
      [](CBarTool& self, CDispArgs& a, COleVariant& r) {
        const QImage image = self.Picture(a.Long(0));
        if (image.isNull()) throw COleDispatchException(DISP_E_BADINDEX, u"The tool has no picture in this state");
        r = COleVariant(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(platform::ui::BitmapFromImage(image))));
      },
      [](CBarTool& self, CDispArgs& a, const COleVariant& v) {
        // The LONG passes through 32 unsigned bits, so a handle that arrives as a negative number
        // is widened with zeros: -2 becomes 0xFFFFFFFE, not a pointer-sized value with all its
        // upper bits set.
        const QImage image = platform::ui::ImageOfHandle(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(
            static_cast<std::uint32_t>(v.ToLong()))));
        if (image.isNull()) throw COleDispatchException(E_INVALIDARG, u"Not a picture handle");
        self.SetPicture(a.Long(0), PICTYPE_BITMAP, image);
      });
}

// A null image removes the state, which is why callers that clear a picture can pass -1 as the
// type: it is not stored.
void CBarTool::SetPicture(LONG state, short type, const QImage& image) {
  barctl::MarkContentChanged();
  if (image.isNull()) {
    m_pictures.erase(state);
    return;
  }
  StoredPicture& stored = m_pictures[state];
  stored.object = COleVariant::FromDispatch(COlePicture::FromImage(image, type), false);
  stored.type = type;
  stored.size = image.size();
  // The encoded text belonged to the picture just replaced; kept, CachedPictureData would go on
  // returning the old pixels.
  stored.encoded.clear();
}

void CBarTool::SharePicture(LONG state, IDispatch* picture, short type, QSize size) {
  barctl::MarkContentChanged();
  StoredPicture& stored = m_pictures[state];
  // Unlike the pictures made here, this object still belongs to its giver as well, so the variant
  // takes a reference of its own.
  stored.object = COleVariant::FromDispatch(picture);
  stored.type = type;
  stored.size = size;
  stored.encoded.clear();
}

// Nothing is decoded or checked here, which keeps loading many tools quick. Type, size and state
// can be asked at once; damaged data shows later, when PictureObject returns null.
void CBarTool::SetEncodedPicture(LONG state, short type, QSize size, const QByteArray& data) {
  barctl::MarkContentChanged();
  StoredPicture& stored = m_pictures[state];
  stored.object.Clear();
  stored.type = type;
  stored.size = size;
  stored.encoded = data;
}

// The pointer leads into the picture map and holds until that state is removed or the map is
// replaced by ApplyFrom. A failed decoding leaves the object empty, so the next call tries again.
// After a successful one the encoded text stays, and ApplyFrom uses it to recognise an unchanged
// picture.
const COleVariant* CBarTool::PictureObject(LONG state) const {
  const auto it = m_pictures.find(state);
  if (it == m_pictures.end()) return nullptr;
  StoredPicture& stored = it->second;
  if (stored.object.vt == VT_EMPTY) {
    // Read from a layout file and not drawn so far.
    const QImage image = CBarLayoutFile::DecodePicture(stored.size.width(), stored.size.height(), stored.encoded);
    if (image.isNull()) return nullptr;
    stored.object = COleVariant::FromDispatch(COlePicture::FromImage(image, stored.type), false);
  }
  return &stored.object;
}

QByteArray CBarTool::CachedPictureData(LONG state) const {
  const auto known = m_pictures.find(state);
  return known == m_pictures.end() ? QByteArray() : known->second.encoded;
}

// The text is another form of the picture already stored, so the content does not count as
// changed. A state without a picture is ignored, not created.
void CBarTool::CachePictureData(LONG state, const QByteArray& data) const {
  const auto known = m_pictures.find(state);
  if (known != m_pictures.end()) known->second.encoded = data;
}

QImage CBarTool::Picture(LONG state) const {
  const COleVariant* object = PictureObject(state);
  const COlePicture* picture = object == nullptr ? nullptr : COlePicture::FromDispatch(object->pdispVal);
  return picture ? picture->Image() : QImage();
}

// Type and size come from the stored entry, so asking for them does not decode the picture.
short CBarTool::PictureType(LONG state) const {
  const auto it = m_pictures.find(state);
  return it == m_pictures.end() ? static_cast<short>(PICTYPE_NONE) : it->second.type;
}

QSize CBarTool::PictureSize(LONG state) const {
  const auto it = m_pictures.find(state);
  // QSize() is an invalid size (-1 x -1), not an empty picture of 0 x 0.
  return it == m_pictures.end() ? QSize() : it->second.size;
}

// The states come in ascending order, as the map is sorted by them.
std::vector<LONG> CBarTool::PictureStates() const {
  std::vector<LONG> states;
  for (const auto& p : m_pictures) states.push_back(p.first);
  return states;
}

void CBarTool::AddComboMembers(CDispatchClass<CBarTool>& t) {
  // The list as an object of its own (102); putting another tool's list copies its items.
  t.AddProperty(
      102, u"List",
      [](CBarTool& self, CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(CBarComboList::Create(&self), false); },
      [](CBarTool& self, CDispArgs&, const COleVariant& v) {
        // A value that is not a combo list object is ignored without an error.
        const auto* list = v.vt == VT_DISPATCH ? dynamic_cast<CBarComboList*>(v.pdispVal) : nullptr;
        if (list != nullptr) self.m_comboItems = list->Tool()->ComboItems();
      });
  // Add an item (363), count (364 and 117), item text (229), empty the list (-554).
  t.AddMethod(363, u"AddItem", [](CBarTool& self, CDispArgs& a, COleVariant&) {
    self.m_comboItems.push_back(a.String(0));
    // The mirror is told after the item is in, since it is handed the tool itself to read from.
    if (self.m_mirror) self.m_mirror->MirrorComboItems(self);
  });
  t.AddProperty(364, u"ListCount", [](CBarTool& self, CDispArgs&, COleVariant& r) {
    r = COleVariant(static_cast<short>(self.m_comboItems.size()));
  }, nullptr);
  t.AddMethod(117, u"ListCount2", [](CBarTool& self, CDispArgs&, COleVariant& r) {
    r = COleVariant(static_cast<short>(self.m_comboItems.size()));
  });
  t.AddProperty(229, u"ListItem", [](CBarTool& self, CDispArgs& a, COleVariant& r) {
    // Indexes count from 0: with three items 0 to 2 are answered, and -1 or 3 throws.
    const LONG i = a.Long(0);
    if (i < 0 || i >= static_cast<LONG>(self.m_comboItems.size()))
      throw COleDispatchException(DISP_E_BADINDEX, u"Invalid index");
    r = COleVariant(self.m_comboItems[static_cast<size_t>(i)]);
  }, nullptr);
  t.AddMethod(-554, u"Clear", [](CBarTool& self, CDispArgs&, COleVariant&) {
    // An empty list has nothing selected.
    self.m_comboItems.clear();
    // Set does not run AfterDispatchPut, so these two lines cause no selection or mirroring of
    // their own; the mirror is called once below, with list, index and text already agreeing.
    self.Set(barctl::kToolListIndex, COleVariant(static_cast<short>(-1)));
    self.Set(barctl::kToolText, COleVariant(u""));
    if (self.m_mirror) self.m_mirror->MirrorComboItems(self);
  });
}

void CBarTool::AfterDispatchPut(DISPID id) {
  // This runs before the mirror is told, so that the combo text already matches the new index.
  // SelectComboItem stores through Set, which does not lead back here.
  if (id == barctl::kToolListIndex) SelectComboItem(LongOf(barctl::kToolListIndex));
  // A text tool's text is what its boxes show: the program's text reaches every instance, as its states do.
  const bool boxText = id == barctl::kToolText && ControlType() == barctl::kToolEdit;
  if (m_mirror && (id == barctl::kToolEnabled || id == barctl::kToolChecked || id == barctl::kToolVisible ||
                   id == barctl::kToolListIndex || boxText))
    m_mirror->MirrorState(*this, id);
}

CBarTool* CBarTool::Clone() const {
  auto* copy = new CBarTool();
  copy->ApplyFrom(*this);
  // ApplyFrom leaves the id alone, so a true copy needs it set separately.
  copy->Set(barctl::kToolId, Get(barctl::kToolId));
  return copy;
}

// Takes over everything but the id, so a tool keeps its identity while its content is replaced.
// The mirror is not copied either.
void CBarTool::ApplyFrom(const CBarTool& other) {
  for (const Property& p : Properties()) {
    if (p.id != barctl::kToolId) Put(p.id, other.Value(p.id));
  }
  m_shortcut = other.m_shortcut;
  m_comboItems = other.m_comboItems;
  // Works on a copy because the loop still compares with this tool's own pictures; they are
  // replaced in one go at the end, and states that `other` lacks disappear.
  std::map<LONG, StoredPicture> pictures = other.m_pictures;
  for (auto& [state, picture] : pictures) {
    // A picture `other` has not drawn yet that this tool drew already stays the one drawn: drawn again it
    // would be a new image, the windows showing the tool would make their icons anew, and Qt's pixmap
    // cache would keep every such icon drawn until its limit.
    const auto own = m_pictures.find(state);
    if (picture.object.vt == VT_EMPTY && own != m_pictures.end() && own->second.object.vt != VT_EMPTY &&
        !picture.encoded.isEmpty() && own->second.encoded == picture.encoded && own->second.type == picture.type &&
        own->second.size == picture.size) {
      picture.object = own->second.object;
    }
  }
  m_pictures = std::move(pictures);
}

// Value, LongOf and TextIs read the stored variant in place, while Get copies it first; searches
// over many tools benefit from the former.
LONG CBarTool::Id() const { return LongOf(barctl::kToolId); }
bool CBarTool::NameIs(const CString& name) const { return TextIs(barctl::kToolName, name); }
CString CBarTool::Name() const { return Get(barctl::kToolName).ToString(); }
CString CBarTool::Caption() const { return Get(barctl::kToolCaption).ToString(); }
CString CBarTool::ToolTip() const { return Get(barctl::kToolTip).ToString(); }
CString CBarTool::SubBand() const { return Get(barctl::kToolSubBand).ToString(); }
LONG CBarTool::ControlType() const { return Get(barctl::kToolControlType).ToLong(); }
bool CBarTool::Visible() const { return Value(barctl::kToolVisible).ToBool(); }
bool CBarTool::Enabled() const { return Value(barctl::kToolEnabled).ToBool(); }
bool CBarTool::Checked() const { return Value(barctl::kToolChecked).ToBool(); }

void CBarTool::SetShortcut(const CString& key) {
  // The shortcut is no table property, so the change has to be reported here.
  barctl::MarkContentChanged();
  m_shortcut = key;
}

// An index outside the list is stored, but the text stays as it was: with three items, 1 brings
// the second item's text, while -1 or 3 changes the index alone.
void CBarTool::SelectComboItem(LONG index) {
  // A combo box's text is its selected entry.
  if (ControlType() != barctl::kToolCombo) return;
  Set(barctl::kToolListIndex, COleVariant(static_cast<short>(index)));
  if (index >= 0 && index < static_cast<LONG>(m_comboItems.size())) {
    Set(barctl::kToolText, COleVariant(m_comboItems[static_cast<size_t>(index)]));
  }
}

// Replaces the list only; selected index and text stay, and the mirror is not told.
void CBarTool::SetComboItems(const std::vector<CString>& items) {
  barctl::MarkContentChanged();
  m_comboItems = items;
}


