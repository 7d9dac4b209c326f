#pragma once
// CBBColorsPage: the "Colors" page of the busbar colouring sheet (template 263): the six voltage-source kinds
// in their order of priority, highest first, moved with the up and down buttons, and the colour setting
// tool on its busbar tab. UI thread only.

#include "platform/ui/ListBox.h"
#include "platform/ui/PropertyPage.h"

#include <array>

class CBBPropertySheet;

class CBBColorsPage : public CPropertyPage {
 public:
  static constexpr UINT IDD = 263;
  enum : UINT { kList = 8007, kUp = 8003, kDown = 8004, kColorSettingTool = 1041, kLabel = 8006 };

  explicit CBBColorsPage(CBBPropertySheet& sheet);

  std::array<int, 6> m_priorities{{4, 2, 256, 512, 1, 8}};

  // The list anew from the six values (no selection afterwards).
  void FillPriorityList();
  // The list and the arrows by the rights and the selection (-1: none).
  void UpdateMoveButtons(int selection);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  CListBox& GetList() { return m_list; }

  void OnPriorityListChanged();
  void OnMoveUp();
  void OnMoveDown();
  void OnColorSettingTool();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void Move(int from, int to);
  CListBox m_list;
  CBBPropertySheet& m_sheet;
};
