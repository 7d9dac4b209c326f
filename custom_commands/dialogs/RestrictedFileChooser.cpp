/*
 * Collects the settings of one file choice and hands them to the platform's chooser as a single
 * locked request. The constructor and the two setters only store values that DoModal reads, so
 * colours, font and folder limit must be set before it runs. Owner and font are kept as plain
 * pointers and must stay alive until DoModal returns. The filter functions at the end build texts
 * in the form DefaultExtension can read.
 */
#include "custom_commands/dialogs/RestrictedFileChooser.h"

#include "foundation/HookedMessageBox.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Wnd.h"

namespace {

struct ModeTexts {
  UINT title;
  UINT okCaption;
  bool save;
};
// Indexed directly by Mode, so the rows must keep the enum's order: row 2 is kSave, with texts 424
// and 425 and save set.
constexpr ModeTexts kModes[] = {{232, 230, false}, {411, 412, false}, {424, 425, true}, {426, 427, false},
                                {428, 429, true}};
constexpr UINT kFileNameTooLong = 64980;
constexpr UINT kAllFiles = 61758;

CString TwoPatternFilter(UINT description, const char16_t* pattern) {
  // The pattern is repeated inside the description because DefaultExtension searches there, not in
  // the pattern part.
  return CString::Formatted(u"%s (%s)|%s|%s (*.*)|*.*||", nls::Text(description), pattern, pattern, nls::Text(kAllFiles));
}

}  // namespace

CSpecialFileDlg::CSpecialFileDlg(const CString& initialFolder, int mode, const CString& title,
                                 const CString& fileName, const CString& filter, CWnd* owner)
    : m_initialFolder(initialFolder),
      m_mode(mode),
      m_title(title),
      m_fileName(fileName),
      m_filter(filter),
      m_owner(owner),
      m_textColor(platform::ui::FileChooserRequest::kKeepColor),
      m_backColor(platform::ui::FileChooserRequest::kKeepColor) {}

void CSpecialFileDlg::SetColorsAndFont(COLORREF textColor, COLORREF backColor, const CFont* font) {
  m_textColor = textColor;
  m_backColor = backColor;
  m_font = font;
}

void CSpecialFileDlg::KeepInside(const CString& folder, const CString& refusal) {
  m_keepInside = folder;
  m_refusal = refusal;
}

CString CSpecialFileDlg::DefaultExtension(const CString& filter) {
  const int bar = filter.Find(u'|');
  if (bar < 0) return CString();
  CString description = filter.Left(bar);
  const int star = description.Find(u"*.");
  if (star < 0) return CString();
  // For "KEPL files (*.kepl)" this leaves "kepl)", and "kepl" once the parenthesis is removed.
  CString extension = description.Mid(star + 2);
  extension.Remove(u')');
  // Of several patterns ("*.v;*.sd") the first.
  const int more = extension.FindOneOf(u"; ");
  if (more >= 0) extension = extension.Left(more);
  // "*.*" names every file: nothing to add.
  if (extension.IsEmpty() || extension[0] == u'*') return CString();
  return extension;
}

INT_PTR CSpecialFileDlg::DoModal() {
  TRACE(u"CSpecialFileDlg::DoModal(mode=%d)\n", m_mode);
  // A name of 259 characters still passes; one of 260 ends here, before a chooser opens.
  if (m_fileName.GetLength() > kMaxFileName) {
    CHookedMessageBox().DoMessageBoxId(kFileNameTooLong, MB_OK | MB_ICONERROR);
    return IDCANCEL;
  }
  platform::ui::FileChooserRequest request;
  request.locked = true;
  request.owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
  request.folder = m_initialFolder;
  request.fileName = m_fileName;
  request.filter = m_filter;
  request.title = m_title;
  // m_mode is a plain int, so its range is tested before it indexes kModes. The mode's title
  // serves only when the caller gave none.
  if (m_mode >= kOpen && m_mode <= kExport) {
    const ModeTexts& texts = kModes[m_mode];
    if (request.title.IsEmpty()) request.title = nls::Text(texts.title);
    request.okCaption = nls::Text(texts.okCaption);
    request.save = texts.save;
  }
  request.keepInside = m_keepInside;
  request.refusal = m_refusal;
  request.defaultSuffix = DefaultExtension(m_filter);
  request.textColor = m_textColor;
  request.backColor = m_backColor;
  request.font = m_font;
  CString chosen;
  // m_pathName is assigned only after this test, so a cancelled second run leaves the first choice
  // in place.
  if (!platform::ui::ShowFileChooser(request, chosen) || chosen.IsEmpty()) return IDCANCEL;
  m_pathName = chosen;
  return IDOK;
}

void CSpecialFileDlg::CloseOpenDialog() { platform::ui::CloseFileChoosers(); }

CString GetAllFilesFilter() { return CString::Formatted(u"%s (*.*)|*.*||", nls::Text(kAllFiles)); }
CString GetExecutablesFilter() { return TwoPatternFilter(61759, u"*.exe"); }
CString GetDisplayFilesFilter() { return TwoPatternFilter(61756, u"*.v"); }
CString GetIniFilesFilter() { return TwoPatternFilter(61762, u"*.ini"); }
CString GetKeplFilesFilter() { return TwoPatternFilter(61760, u"*.kepl"); }
CString GetVsoFilesFilter() { return TwoPatternFilter(61761, u"*.vso"); }
