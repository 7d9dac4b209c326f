#pragma once
// CCustomizeSearchPGDlg: the Find dialog's options and their modal dialog (template 250). It holds the seven
// options of section "CUSTOMSEARCHDLG" between uses: LoadOptions reads them through the frame's settings,
// the dialog shows them and OK takes the user's choice back into the members. It writes no file; the Find
// dialog does (CSearchProcessGraphics::OnConfigure). UI thread only.

#include "foundation/FontModifierDialog.h"

class CIniFileHandling;

class CCustomizeSearchPGDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 250;
  // The "Max" zoom level.
  static constexpr int kMaxZoomLevel = 101;

  // The options, in the order of their keys.
  struct Options {
    int remDlgPlace = 0;
    int zoomLevel = 3;
    int withCoords = 1;
    int withOpcItemId = 1;
    int autoSelRow = 1;
    int selFirstRow = 1;
    int autoZoom = 0;
    bool operator==(const Options& o) const;
  };
  static const char16_t* const kSection;
  // The keys, in table order.
  static const char16_t* const kKeys[7];

  explicit CCustomizeSearchPGDlg(CWnd* parent = nullptr);

  // Reads the options from the frame's settings; nothing without them.
  void LoadOptions(CIniFileHandling* settings);
  // Each option as its settings text ("1"/"0", the zoom level as "%d"), in key order.
  static CString ValueText(const Options& options, int key);

  Options m_options;
  // Handed over by the Find dialog before each run.
  int m_iProjectRight = 0;
  CString m_sDefaultIniFile;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnAutoSelRow();

  DECLARE_MESSAGE_MAP()

 private:
  void EnableRowChoices();
  BOOL Checked(int id) const;
};
