/*
 * Fills the About dialog when it opens and reports back to the opener when Select Window is
 * pressed. OnInitDialog runs once the opener has set the public members. It shows the logo first,
 * then builds the text fields from localized strings, the program's version resource and the
 * release members. The static helpers work on their arguments or on the running program and use no
 * dialog state, so other dialogs can call them. The dialog itself keeps just one resource, the
 * logo bitmap, which it frees on destruction.
 */
#include "app/AboutDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/FileSysUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/FileApi.h"
#include "platform/module/Modules.h"
#include "platform/res/VersionInfo.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Static.h"
#include "platform/ui/WinApi.h"

#include <vector>

namespace {

constexpr int kLogo = 1209;
constexpr int kIdEdit = 1025;
constexpr int kFileEdit = 1026;
constexpr int kRightsEdit = 1027;
constexpr int kRevisionEdit = 1024;
constexpr int kSelectWindowButton = 1221;
constexpr UINT kProductNameText = 127;
constexpr UINT kRightsNoticeText = 255;
constexpr DWORD kMaxPath = 260;
// The logo artwork's proportions.
constexpr float kLogoWidth = 382.0f;
constexpr float kLogoHeight = 72.0f;

// The first number of a pair is a control id (1221 is kSelectWindowButton); the second is the
// string resource for it.
const CDialogLocalizer::Text kTexts[] = {
    {0, 4040},     {1163, 63075}, {1029, 63076}, {1030, 63077}, {1031, 63078},
    {1164, 63079}, {1166, 63081}, {1221, 63083}, {IDOK, 63082},
};

using fileutil::FileExists;

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CFontModifierDialog)
  ON_BN_CLICKED(kSelectWindowButton, &CAboutDlg::OnSelectWindow)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CAboutDlg::~CAboutDlg() {
  // The picture control does not own a bitmap given to it with SetBitmap, so the dialog has to
  // free it.
  if (m_logo != nullptr) DeleteObject(m_logo);
}

CString CAboutDlg::MakeRightsNotice(const CString& notice, const CString& releaseDate) {
  // With the notice "(c) 1990-2005 X" and the date "2011-03-01", the dash is at 8: Left(9) gives
  // "(c) 1990-", the year is "2011" and Mid(13) gives " X", so the result is "(c) 1990-2011 X".
  const int dash = notice.Find(u'-');
  if (dash < 0) return notice;
  const int dateDash = releaseDate.Find(u'-');
  const CString year = dateDash < 0 ? CString() : releaseDate.Left(dateDash);
  return notice.Left(dash + 1) + year + notice.Mid(dash + 5);
}

CString CAboutDlg::MakeRevisionText(const CString& product, const CString& majorRelease,
                                    const CString& minorRelease, const CString& patchLevel,
                                    const CString& packageStatus, const CString& releaseDate) {
  CString text = product + u" " + majorRelease;
  if (!minorRelease.IsEmpty()) text += u"." + minorRelease;
  // The patch level follows the number with no space, so a separator has to come with the value.
  // For "Base", "9", "4", "a", "Final" and "2011-03-01" the text is "Base 9.4a Final 2011-03-01".
  text += patchLevel + u" " + packageStatus + u" " + releaseDate;
  return text;
}

CString CAboutDlg::GetProgramFileName() {
  // The buffer starts zeroed, so a failed call yields an empty string. A null module means the
  // running executable.
  TCHAR name[kMaxPath] = {};
  GetModuleFileName(nullptr, name, kMaxPath);
  return CString(name);
}

CString CAboutDlg::GetProgramFileVersion() {
  const CString program = GetProgramFileName();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(program, &handle);
  if (size == 0) return CString();
  // The size is in bytes and the block in two-byte units, so an odd size is rounded up: 1001 bytes
  // need 501 units.
  std::vector<char16_t> block((size + 1) / 2);
  if (!GetFileVersionInfo(program, handle, size, block.data())) return CString();
  CString translation(u"040904e4");
  void* value = nullptr;
  UINT length = 0;
  // The translation entry is two WORDs, language and code page, hence the four bytes at least.
  // 0x0409 and 0x04b0 give "040904b0", the name of the string table to look in.
  if (VerQueryValue(block.data(), u"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const auto* words = static_cast<const WORD*>(value);
    translation = CString::Formatted(u"%04x%04x", static_cast<unsigned>(words[0]), static_cast<unsigned>(words[1]));
  }
  const CString path = CString::Formatted(u"\\StringFileInfo\\%s\\%s", translation, CString(u"FileVersion"));
  if (!VerQueryValue(block.data(), path, &value, &length) || length == 0) return CString();
  // The value points into the block, so the text must become a CString before the block is freed
  // on return.
  return CString(static_cast<const char16_t*>(value));
}

HBITMAP CAboutDlg::ShowLogo(CWnd& dialog, int pictureId, const CString& first, const CString& second) {
  // The choice rests on existence alone: when the first file exists but does not load, the second
  // is not tried.
  const CString file = FileExists(first) ? first : (FileExists(second) ? second : CString());
  if (file.IsEmpty()) return nullptr;
  auto* picture = dynamic_cast<CStatic*>(dialog.GetDlgItem(pictureId));
  if (picture == nullptr) {
    TRACE(u"CAboutDlg::ShowLogo, no picture control %d\n", pictureId);
    return nullptr;
  }
  RECT client{};
  dialog.GetClientRect(&client);
  const int width = client.right - client.left;
  // Keeps the artwork's proportions: a client width of 764 gives a height of 144. The bitmap is
  // scaled while loading, so the control gets it at its final size.
  const int height = static_cast<int>(static_cast<float>(width) / kLogoWidth * kLogoHeight);
  auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, file, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
  if (bitmap == nullptr) return nullptr;
  if (HBITMAP previous = picture->SetBitmap(bitmap)) DeleteObject(previous);
  return bitmap;
}

BOOL CAboutDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (HBITMAP logo = ShowLogo(*this, kLogo, m_appDialogLogoFile, m_dialogLogoFile)) {
    if (m_logo != nullptr && m_logo != logo) DeleteObject(m_logo);
    m_logo = logo;
  }
  const CString product = CNLSResourceLoader::LoadLocalizedString(kProductNameText);
  SetDlgItemText(kIdEdit, CString::Formatted(u"%s (%s)", product, GetProgramFileVersion()));
  SetDlgItemText(kFileEdit, GetProgramFileName());
  SetDlgItemText(kRightsEdit,
                 MakeRightsNotice(CNLSResourceLoader::LoadLocalizedString(kRightsNoticeText), m_releaseDate));
  SetDlgItemText(kRevisionEdit, MakeRevisionText(m_product, m_majorRelease, m_minorRelease, m_patchLevel,
                                                 m_packageStatus, m_releaseDate));
  // The focus starts on OK, not in the first text field.
  if (CWnd* ok = GetDlgItem(IDOK)) {
    GotoDlgCtrl(ok);
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the default
    // control.
    return FALSE;
  }
  return TRUE;
}

void CAboutDlg::OnSelectWindow() {
  CWnd* parent = GetParent() ? GetParent() : m_pParentWnd;
  // Posted, not sent, so this handler goes on to close the dialog without waiting for the parent
  // to act.
  if (parent != nullptr) parent->PostMessage(kSelectWindowMessage, 0, 0);
  OnOK();
}
