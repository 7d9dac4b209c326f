/*
 * Builds one multi-line text from pairs of localized strings and puts it into a control when the
 * dialog opens. BuildShortcutList is static and needs no window, so the text can be had without
 * the dialog. The order of kShortcuts is the order on screen; the ids are deliberately not
 * ascending throughout.
 */
#include "frame/ShortcutKeysDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {{0, 63000}, {1, 63049}};

// Description and key text ids, in the order they are listed.
const UINT kShortcuts[][2] = {
    {63001, 63002}, {63003, 63004}, {63005, 63006}, {63007, 63008}, {63011, 63012}, {63013, 63014},
    {63015, 63016}, {63017, 63018}, {63009, 63010}, {63019, 63020}, {63021, 63022}, {63023, 63024},
    {63025, 63026}, {63027, 63028}, {63029, 63030}, {63045, 63046}, {63041, 63042}, {63043, 63044},
    {63031, 63032}, {63033, 63034}, {63035, 63036}, {63037, 63038}, {63039, 63040},
};

constexpr int kList = 1023;

}  // namespace

CShortcutKeysDlg::CShortcutKeysDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CString CShortcutKeysDlg::BuildShortcutList() {
  CString list;
  for (const auto& shortcut : kShortcuts) {
    // Separates before a line, not after it, so two entries give "d1 k1\r\nd2 k2". The blank added
    // below makes the list non-empty after the first entry even if its texts are empty.
    if (!list.IsEmpty()) list += u"\r\n";
    list += CNLSResourceLoader::LoadLocalizedString(shortcut[0]);
    list += u' ';
    list += CNLSResourceLoader::LoadLocalizedString(shortcut[1]);
  }
  return list;
}

BOOL CShortcutKeysDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  SetDlgItemText(kList, BuildShortcutList());
  return TRUE;
}
