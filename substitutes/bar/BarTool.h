#pragma once
// CBarTool: one tool of the bar control substitute (button, menu item, combo box, edit field, label,
// separator). It keeps every property its users put and answers them back; the properties it knows are
// listed by Properties() with their types, so a layout file can store and restore them. A tool belongs to
// at most one collection; an unplaced tool (made by a collection's method 42 or a copy) belongs to none.
// UI thread only.

#include "substitutes/bar/BarPropertyObject.h"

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
  // Copies every property of `other` except the tool id.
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
  // The list of a combo-box tool and the icon states (method 288).
  const std::vector<CString>& ComboItems() const { return m_comboItems; }
  void SetComboItems(const std::vector<CString>& items);
  const std::map<LONG, LONG>& IconStates() const { return m_iconStates; }
  void SetIconState(LONG index, LONG value);
  // The picture of a state (methods 56 and 58); an empty variant for none.
  COleVariant Picture(LONG index) const;
  void SetPicture(LONG index, const COleVariant& picture);

  bool IsPlaced() const { return m_placed; }
  void SetPlaced(bool placed) { m_placed = placed; }
  // The bar's own collection while this tool is one of its tools (it mirrors the tool's states).
  void SetMirror(const CBarToolCollection* owner) { m_mirror = owner; }

 protected:
  CBarTool();
  ~CBarTool() override = default;
  void AfterDispatchPut(DISPID id) override;

 private:
  void AddMembers();
  void AddComboMembers();

  CString m_shortcut;
  std::vector<CString> m_comboItems;
  std::map<LONG, LONG> m_iconStates;
  std::map<LONG, COleVariant> m_pictures;
  bool m_placed = false;
  const CBarToolCollection* m_mirror = nullptr;
};
