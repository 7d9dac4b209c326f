#pragma once
// CBarTool: one tool of the bar control substitute (button, menu item, combo box, edit field, label,
// separator). It keeps every property its users put and answers them back; the properties it knows are
// listed by Properties() with their types, so a layout file can store and restore them. A tool belongs to
// at most one collection; an unplaced tool (made by a collection's method 42 or a copy) belongs to none.
// UI thread only.

#include "platform/com/OlePicture.h"
#include "substitutes/bar/BarPropertyObject.h"

#include <QImage>

#include <map>
#include <vector>

class CBarToolCollection;

class CBarTool : public CBarPropertyObject {
 public:
  // The stored properties of a tool, in file order.
  static const std::vector<Property>& Properties();

  // A new unplaced tool with one reference.
  static CBarTool* Create(LONG id = 0, const CString& name = CString());
  // A copy with every property (one reference, unplaced).
  CBarTool* Clone() const;
  // Copies every property of `other` except the tool id. A picture this tool has drawn keeps its image
  // where `other` holds the same picture not drawn yet.
  void ApplyFrom(const CBarTool& other);

  LONG Id() const;
  CString Name() const;
  bool NameIs(const CString& name) const;
  CString Caption() const;
  CString ToolTip() const;
  CString SubBand() const;
  LONG ControlType() const;
  bool Visible() const;
  bool Enabled() const;
  bool Checked() const;

  // The shortcut key text ("Ctrl+N", "F1"); empty for none.
  const CString& Shortcut() const { return m_shortcut; }
  void SetShortcut(const CString& key);
  // The list of a combo-box tool.
  const std::vector<CString>& ComboItems() const { return m_comboItems; }
  void SetComboItems(const std::vector<CString>& items);
  // Selects a combo box's entry (105) and makes it the tool's text (100).
  void SelectComboItem(LONG index);
  // The picture of a state (0 normal, 1 pressed, 2 hover, 3 disabled; a null image for none), the kind it was
  // given as (PICTYPE_ICON or PICTYPE_BITMAP), and the states that have one. A null image removes it.
  // A picture read from a layout file is decoded when it is first asked for (drawn, given out, copied to
  // the clipboard).
  QImage Picture(LONG state) const;
  short PictureType(LONG state) const;
  QSize PictureSize(LONG state) const;
  std::vector<LONG> PictureStates() const;
  void SetPicture(LONG state, short type, const QImage& image);
  // Keeps the picture object itself (a new reference) as the picture of the state: one that frees its own
  // handle, so it cannot go while the tool holds it.
  void SharePicture(LONG state, IDispatch* picture, short type, QSize size);
  // A picture as a layout file holds it (its data checked by the reader), decoded when first asked for.
  void SetEncodedPicture(LONG state, short type, QSize size, const QByteArray& data);
  // The picture of a state as a layout file writes it, kept by the file code so that it is made once (empty
  // until then; a new picture empties it).
  QByteArray CachedPictureData(LONG state) const;
  void CachePictureData(LONG state, const QByteArray& data) const;

  bool IsPlaced() const { return m_placed; }
  void SetPlaced(bool placed) { m_placed = placed; }
  // The bar's own collection while this tool is one of its tools (it mirrors the tool's states).
  void SetMirror(const CBarToolCollection* owner) { m_mirror = owner; }

 protected:
  CBarTool();
  ~CBarTool() override = default;
  void AfterDispatchPut(DISPID id) override;

 private:
  static const CDispatchClass<CBarTool>& Members();
  static void AddComboMembers(CDispatchClass<CBarTool>& t);
  static void AddPictureMembers(CDispatchClass<CBarTool>& t);

  CString m_shortcut;
  std::vector<CString> m_comboItems;
  // One state's picture: the picture object (the tool's own copy, shared with copies of the tool, never
  // changed; empty until a picture read from a file is first asked for) and its form in a layout file.
  struct StoredPicture {
    COleVariant object;
    short type = PICTYPE_NONE;
    QSize size;
    QByteArray encoded;
  };
  // The picture object of a state, decoded now if it came from a file; null for none.
  const COleVariant* PictureObject(LONG state) const;

  mutable std::map<LONG, StoredPicture> m_pictures;
  bool m_placed = false;
  const CBarToolCollection* m_mirror = nullptr;
};
