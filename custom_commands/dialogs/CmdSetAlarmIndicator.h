#pragma once
// CCmdSetAlarmIndicator: "Set Alarm Indicator" (template 184), the dialog of a command that binds a bar tool
// to one alarm indicator: the OPC items "\\APL\<application>\P\B_ALARMINDS\<indicator>" of the given
// indicator numbers, those already bound to tools (list 1050) and the free ones (list 1049), each sorted by
// the indicator number. One free item can be taken (Select, or a double click) and given back (Remove); OK
// hands back the taken item with the application number replaced by "[APPNR]" (empty when none is taken).
// Nothing is written anywhere by the dialog; no drops. Without an application number both lists stay empty.
//
//   CCmdSetAlarmIndicator dialog(frame);
//   dialog.SetInitialValues(indicatorNumbers, usedItems, currentItem, appNumber, home, pict, root, viewOnly);
//   if (dialog.DoModal() == IDOK) { dialog.m_itemOut }
//
// UI thread only.

#include "foundation/FontModifierDialog.h"

#include <vector>

class CListBox;

class CCmdSetAlarmIndicator : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 184;
  explicit CCmdSetAlarmIndicator(CWnd* parent = nullptr);

  // The indicator numbers (caller's order), the items bound to tools already and the item of this command
  // (both with the application number filled in), the application number in decimal (empty when none is
  // known) and whether the command is only shown; the three folders are not used.
  void SetInitialValues(const std::vector<LONG>& indicatorNumbers, const std::vector<CString>& usedItems,
                        const CString& currentItem, const CString& appNumber, const CString& appHomeFolder,
                        const CString& pictureFolder, const CString& installRoot, int viewOnly);

  // Result, valid after IDOK.
  CString m_itemOut;

  // The indicator numbers the base system knows, as the caller gives them to SetInitialValues: the "IX"
  // values of the B_ALARMINDS objects of the logged-in application; 1 to 20 when it gives none (no
  // connection, an error, or no such objects).
  static std::vector<LONG> QueryIndicatorNumbers();
  // Sorts items by the number after their last backslash, ascending; equal numbers (and items without a
  // number, which count as 0) keep their order.
  static void SortByIndicatorNumber(std::vector<CString>& items);
  // "\\APL\3\P\B_ALARMINDS\12" -> "\\APL\[APPNR]\P\B_ALARMINDS\12"; empty for a text that is no such item.
  static CString WithAppNumberPlaceholder(const CString& item);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnFreeSelChange();
  void OnSelect();
  void OnRemove();
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* List(int id) const;
  void Enable(int id, BOOL enable);
  void RefreshLists();
  void ResetSelection();

  std::vector<LONG> m_indicatorNumbers;
  std::vector<CString> m_usedItems;
  std::vector<CString> m_freeItems;
  CString m_currentItem;
  CString m_appNumber;
  int m_viewOnly = 0;
};
