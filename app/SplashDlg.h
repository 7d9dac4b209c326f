#pragma once
// CSplashDlg: the splash screen (template 245) the application shows at start when asked for the version:
// the logo, the product line in a large bold font, the base system's product revision and the rights
// notice, black on white. Any key or a left mouse click ends it with 5. The opener fills the members before
// showing it modally. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"

class CSplashDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 245;
  static constexpr int kClosedByUser = 5;

  explicit CSplashDlg(CWnd* parent = nullptr);
  ~CSplashDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The logo files: the application's, then the default one.
  CString m_appLogoFile;
  CString m_defaultLogoFile;
  // The base system's product values.
  CString m_product;
  CString m_majorRelease;
  CString m_minorRelease;
  CString m_patchLevel;
  CString m_packageStatus;
  CString m_releaseDate;

 private:
  HBITMAP m_logo = nullptr;
  CFont m_titleFont;
};
