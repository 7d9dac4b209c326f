/*
 * Shows message boxes and the font dialog with texts taken from the string table. A box request is
 * filled with owner, text, style, title and button captions, the captions being chosen by the
 * style's button set, and is then handed to the platform. The font dialog is a Qt dialog whose
 * widgets are found by their English texts and relabelled before it runs; on OK the chosen font
 * goes back into the caller's record.
 */
#include "foundation/HookedMessageBox.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr UINT kProductNameId = 127;
constexpr UINT kIdsFontDialogTitle = 62040;
constexpr UINT kIdsFontDialogOk = 61998;
constexpr UINT kIdsFontDialogCancel = 61999;

// Ties the id a button returns to the string that labels it.
struct CaptionRule {
  int buttonId;
  UINT stringId;
};

// Button set (the style's low four bits) -> captions.
std::vector<CaptionRule> RulesOf(UINT style) {
  // The mask strips the icon and default-button bits: MB_YESNO | MB_ICONERROR is 0x14, and 0x14 &
  // 0x0F leaves 4, which is MB_YESNO.
  switch (style & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, 62002}};
    case MB_OKCANCEL: return {{IDOK, 62002}, {IDCANCEL, 62003}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, 62004}, {IDRETRY, 62005}, {IDIGNORE, 62006}};
    case MB_YESNOCANCEL: return {{IDYES, 62000}, {IDNO, 62001}, {IDCANCEL, 62003}};
    case MB_YESNO: return {{IDYES, 62000}, {IDNO, 62001}};
    case MB_RETRYCANCEL: return {{IDRETRY, 62005}, {IDCANCEL, 62003}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, 62003}, {IDTRYAGAIN, 62007}, {IDCONTINUE, 62008}};
    default: return {};
  }
}

using nls::Text;

// Font dialog texts: the Qt dialog's own texts -> string ids.
struct FontDialogText {
  const char* qtText;
  UINT stringId;
};
// The texts must equal Qt's own, mnemonic "&" included. An entry that matches no widget changes
// nothing, so a differing Qt text shows up as a label left in English.
const FontDialogText kFontLabels[] = {
    {"&Font", 62041}, {"Font st&yle", 62042}, {"&Size", 62043}, {"Effects", 62044}, {"Stri&keout", 62045},
    {"&Underline", 62046}, {"Sample", 62047}, {"Wr&iting System", 62049},
};

// QFontDialog gives no access to its labels, so they are searched by text among its child widgets.
// This works while Qt's own texts are untranslated.
void LocalizeFontDialog(QFontDialog* dialog) {
  dialog->setWindowTitle(Text(kIdsFontDialogTitle).qstr());
  for (auto* box : dialog->findChildren<QDialogButtonBox*>()) {
    if (QAbstractButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(Text(kIdsFontDialogOk).qstr());
    if (QAbstractButton* cancel = box->button(QDialogButtonBox::Cancel)) cancel->setText(Text(kIdsFontDialogCancel).qstr());
  }
  for (const FontDialogText& t : kFontLabels) {
    const QString qt = QString::fromLatin1(t.qtText);
    for (auto* label : dialog->findChildren<QLabel*>()) {
      // Labels are compared with and without the mnemonic, so both "Font st&yle" and "Font style"
      // match; groups and check boxes must match exactly.
      if (label->text() == qt || label->text() == QString(qt).remove('&')) label->setText(Text(t.stringId).qstr());
    }
    for (auto* group : dialog->findChildren<QGroupBox*>()) {
      if (group->title() == qt) group->setTitle(Text(t.stringId).qstr());
    }
    for (auto* check : dialog->findChildren<QCheckBox*>()) {
      if (check->text() == qt) check->setText(Text(t.stringId).qstr());
    }
  }
}

}  // namespace

std::vector<std::pair<int, CString>> CHookedMessageBox::LocalizedButtonCaptions(UINT style) {
  std::vector<std::pair<int, CString>> out;
  for (const CaptionRule& r : RulesOf(style)) out.emplace_back(r.buttonId, Text(r.stringId));
  return out;
}

int CHookedMessageBox::DoMessageBox(const CString& text, UINT style) {
  TRACE(u"CHookedMessageBox::DoMessageBox(...)\n");
  platform::ui::MessageBoxRequest request;
  CWnd* main = AfxGetMainWnd();
  // Without a main window, for instance early in the start, the box has no owner.
  request.owner = main ? main->m_hWnd : nullptr;
  request.text = text;
  request.style = style;
  request.caption = Text(kProductNameId);
  // The captions are set before the box shows; a set without its own captions keeps the platform's.
  const auto captions = LocalizedButtonCaptions(style);
  for (const auto& c : captions) request.buttons.push_back(platform::ui::MessageBoxButton{c.first, c.second});
  return platform::ui::ShowMessageBox(request);
}

int CHookedMessageBox::DoMessageBoxId(UINT stringId, UINT style) { return DoMessageBox(Text(stringId), style); }

BOOL CHookedMessageBox::HookedChooseFont(LPCHOOSEFONT chooseFont) {
  TRACE(u"CHookedMessageBox::HookedChooseFont(...)\n");
  if (!chooseFont) return FALSE;
  CWnd* owner = CWnd::FromHandle(chooseFont->hwndOwner);
  // The parent is the top-level window of the owner; an unknown handle or one without a widget
  // gives a dialog without parent.
  QFontDialog dialog(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr);
  // The native dialog has no Qt child widgets, so LocalizeFontDialog could find nothing to relabel
  // in it.
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  if (chooseFont->lpLogFont && (chooseFont->Flags & CF_INITTOLOGFONTSTRUCT))
    dialog.setCurrentFont(CFont::QFontOf(*chooseFont->lpLogFont));
  LocalizeFontDialog(&dialog);
  // Through the program's modal loop, as every box: a step that must not wait for it closes it first.
  if (platform::ui::RunModalDialog(&dialog) != QDialog::Accepted) return FALSE;
  const QFont chosen = dialog.selectedFont();
  // Reached on OK alone, so a cancelled dialog leaves the caller's record as it was.
  if (chooseFont->lpLogFont) *chooseFont->lpLogFont = CFont::LogFontOf(chosen);
  // Tenths of a point, rounded to the nearest: 8.25 points give 82.5 + 0.5 = 83.
  chooseFont->iPointSize = static_cast<int>(chosen.pointSizeF() * 10 + 0.5);
  return TRUE;
}
