#pragma once
// SelectWindow: the frame's modeless "Select Window" dialog (template 610). It lists the windows of every
// running workplace instance as the instance handler reports them: one line per instance's main window (the
// own one in brackets) and below it one indented line per other window of that instance. Choosing a line
// (OK or a double click) restores that window and brings it to the top; Refresh has the frame ask the
// instance handler again. Created once by the frame, then shown and hidden. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/com/Variant.h"
#include "platform/ui/ListBox.h"
#include "protocol/WindowMessages.h"

#include <utility>
#include <vector>

class SelectWindow : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 610;
  static constexpr int kWindowList = 611;
  static constexpr int kRefreshButton = 1220;
  // Asks the frame to fill the list again (the frame's WM_USER+0x6A).
  static constexpr UINT kRefreshMessage = wm::kSelectWindowRefresh;
  // The longest title read from a window.
  static constexpr int kMaxTitle = 520;

  SelectWindow();
  ~SelectWindow() override;

  // Creates the (hidden) window, without a parent.
  BOOL CreateSelectWindow();
  // Fills the list from the instance handler's answer: an array of variants, one per instance, each an
  // array of variants {main window (I4), other windows (array of I4)}. Anything else leaves the list as it
  // is.
  void FillWindowList(const VARIANT& windows);

  // Which window each line stands for: (line index, window).
  std::vector<std::pair<int, HWND>> m_entries;
  // The frame's main window, listed in brackets; also the window Refresh asks.
  HWND m_ownWindow = nullptr;
  // The window of the selected line; none at start.
  HWND m_selectedWindow = nullptr;
  CListBox m_windowList;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

 protected:
  void OnSelChange();
  void OnDoubleClick();
  void OnRefresh();
  DECLARE_MESSAGE_MAP()

 private:
  void AddLine(const CString& text, HWND window);
  void RestoreSelectedWindow();
  static CString TitleOf(HWND window);
};
