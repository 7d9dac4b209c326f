#pragma once
// CAboutDlg: the About dialog (template 99): the dialog logo, the program's name with its file version, its
// file, the rights notice with the base system's release year, and the base system's product revision. The
// opener fills the members before showing it modally; Select Window asks the parent frame to open its
// Select Window dialog (WM_USER+0x69) and closes the dialog as OK does. The text helpers are shared with
// the splash dialog. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/ui/Bitmap.h"
#include "protocol/WindowMessages.h"

class CAboutDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 99;
  static constexpr UINT kSelectWindowMessage = wm::kSelectWindowOpen;

  explicit CAboutDlg(CWnd* parent = nullptr);
  ~CAboutDlg() override;

  BOOL OnInitDialog() override;

  // The dialog logo files: the application's, then the configuration folder's.
  CString m_appDialogLogoFile;
  CString m_dialogLogoFile;
  // The base system's product values.
  CString m_product;
  CString m_majorRelease;
  CString m_minorRelease;
  CString m_patchLevel;
  CString m_packageStatus;
  CString m_releaseDate;

  // The rights notice with the four characters after its first '-' replaced by the release year (the
  // release date before its first '-'; nothing when the date has none). A notice without '-' stays.
  static CString MakeRightsNotice(const CString& notice, const CString& releaseDate);
  // Product, major release, "." and minor release (when there is one), patch level, package status and
  // release date: "<product> <major>[.<minor>]<patch> <status> <date>".
  static CString MakeRevisionText(const CString& product, const CString& majorRelease, const CString& minorRelease,
                                  const CString& patchLevel, const CString& packageStatus,
                                  const CString& releaseDate);
  // "FileVersion" of the program's version data, under its first translation (else "040904e4"); empty
  // when the program has none.
  static CString GetProgramFileVersion();
  // The program's full file name.
  static CString GetProgramFileName();
  // Loads the first existing file of the two, scaled to the dialog's client width and 72/382 of it in
  // height, into the picture control `pictureId`, deleting the picture the control had. Returns the new
  // bitmap (the caller deletes it) or null when no file exists, no picture loads or the control is missing.
  static HBITMAP ShowLogo(CWnd& dialog, int pictureId, const CString& first, const CString& second);

 protected:
  void OnSelectWindow();
  DECLARE_MESSAGE_MAP()

 private:
  HBITMAP m_logo = nullptr;
};
