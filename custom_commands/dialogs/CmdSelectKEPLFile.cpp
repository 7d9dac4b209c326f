#include "custom_commands/dialogs/CmdSelectKEPLFile.h"

#include "custom_commands/dialogs/CustCmdFieldCheck.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "foundation/CommonUtils.h"
#include "foundation/DialogLocalizer.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApp.h"
#include "protocol/WindowMessages.h"
#include "services/AppServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kFile = 1045;
constexpr int kSelectFile = 1036;
constexpr int kEditFile = 3;
constexpr int kDeleteFile = 4;
constexpr int kNewFile = 5;
constexpr UINT kBusy = 1024;
constexpr UINT kAskDelete = 1021;
constexpr UINT kAskCreate = 1022;
constexpr UINT kAskOverwrite = 1023;
constexpr UINT kNotFound = 318;
constexpr UINT kNotDeletable = 64983;
constexpr UINT kNotADocument = 64984;

const CDialogLocalizer::Text kTexts[] = {{0, 63130},          {kSelectFile, 63131}, {kEditFile, 63132},
                                         {kNewFile, 63133},   {kDeleteFile, 63134}, {IDOK, 63135},
                                         {IDCANCEL, 63136}};

// Creates (or empties) the file; FALSE when it cannot be written.
BOOL CreateEmptyFile(const CString& path) {
  const QString native = platform::fs::ToNative(path);
  if (native.isEmpty()) return FALSE;
  QFile file(native);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return FALSE;
  file.flush();
  return TRUE;
}

BOOL FileExists(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The canonical native folder of a program path, with a closing separator; empty when it does not exist.
QString CanonicalFolder(const CString& folder) {
  if (folder.IsEmpty()) return QString();
  const QString canonical = QFileInfo(platform::fs::ToNative(folder)).canonicalFilePath();
  return canonical.isEmpty() ? QString() : canonical + "/";
}

}  // namespace

BEGIN_MESSAGE_MAP(CCmdSelectKEPLFile, CFontModifierDialog)
  ON_BN_CLICKED(kSelectFile, &CCmdSelectKEPLFile::OnSelectFile)
  ON_BN_CLICKED(kEditFile, &CCmdSelectKEPLFile::OnEditFile)
  ON_BN_CLICKED(kNewFile, &CCmdSelectKEPLFile::OnNewFile)
  ON_BN_CLICKED(kDeleteFile, &CCmdSelectKEPLFile::OnDeleteFile)
  ON_EN_CHANGE(kFile, &CCmdSelectKEPLFile::OnFileChange)
END_MESSAGE_MAP()

CCmdSelectKEPLFile::CCmdSelectKEPLFile(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CCmdSelectKEPLFile::SetInitialValues(const CString& file, const CString& pictureFolder,
                                          const CString& configurationFolder, int viewOnly) {
  m_currentFile = file;
  m_pictureFolder = pictureFolder;
  m_configurationFolder = configurationFolder;
  m_viewOnly = viewOnly;
}

void CCmdSelectKEPLFile::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CCmdSelectKEPLFile::ShowCurrentFile() {
  Enable(kFile, TRUE);
  SetDlgItemText(kFile, m_currentFile);
  for (int id : {kEditFile, kDeleteFile, static_cast<int>(IDOK)}) Enable(id, TRUE);
}

BOOL CCmdSelectKEPLFile::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (!m_viewOnly) m_dropCarrier.RegisterDropTarget(this);
  if (m_currentFile.IsEmpty()) {
    Enable(kFile, TRUE);
    SetDlgItemText(kFile, u"");
    for (int id : {kEditFile, kDeleteFile, static_cast<int>(IDOK)}) Enable(id, FALSE);
  } else {
    ShowCurrentFile();
  }
  if (m_viewOnly) {
    for (int id : {kFile, kEditFile, kDeleteFile, kNewFile, kSelectFile, static_cast<int>(IDOK)}) Enable(id, FALSE);
    Enable(IDCANCEL, TRUE);
  }
  return TRUE;
}

void CCmdSelectKEPLFile::OnFileChange() {
  if (m_viewOnly) return;
  CString text;
  GetDlgItemText(kFile, text);
  for (int id : {kEditFile, kDeleteFile, static_cast<int>(IDOK)}) Enable(id, !text.IsEmpty());
}

void CCmdSelectKEPLFile::OnSelectFile() {
  CSpecialFileDlg chooser(m_pictureFolder, CSpecialFileDlg::kSelect, CString(), CString(), GetKeplFilesFilter(), this);
  chooser.SetColorsAndFont(m_colorText, m_colorBackground, m_dialogFontObject);
  if (chooser.DoModal() != IDOK || !GetSafeHwnd()) return;
  m_currentFile = chooser.GetPathName();
  ShowCurrentFile();
}

CString CCmdSelectKEPLFile::NewFileName() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const CString stamp = platform::time::FormatTime(u"%y%m%d %H%M%S", platform::time::FromSystemTime(now));
  const CString folder = m_pictureFolder.IsEmpty() ? m_configurationFolder : m_pictureFolder + u"\\";
  return folder + u"cmd_" + stamp + u".kepl";
}

BOOL CCmdSelectKEPLFile::LaunchKeplEditor(const CString& path) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd() || path.Find(u'"') >= 0) return FALSE;
  CString editor;
  platform::registry::ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kelvane\\Skylet", u"KeplEditor", &editor);
  if (editor.IsEmpty()) {
    // The file is opened as a document, never run: one with the execute bit is refused.
    TRACE(u"CCmdSelectKEPLFile::LaunchKeplEditor(%s)\n", path);
    const int code = platform::shell::OpenWithDesktopOpener(path);
    if (code > 32) return TRUE;
    const UINT message = code == ERROR_BAD_FORMAT ? kNotADocument : CCommonUtils::ShellErrorStringId(code);
    if (message != 0) CHookedMessageBox().DoMessageBox(path + u". " + nls::Text(message), MB_OK | MB_ICONERROR);
    return FALSE;
  }
  // The editor gets the file as one argument, whatever blanks its name holds.
  const QString native = platform::fs::ToNative(path);
  const CString argument = u"\"" + (native.isEmpty() ? path : CString(native)) + u"\"";
  TRACE(u"CCmdSelectKEPLFile::LaunchKeplEditor(%s %s)\n", editor, argument);
  main->SendMessage(wm::kShellOpen, reinterpret_cast<WPARAM>(SysAllocString(editor.GetString())),
                    reinterpret_cast<LPARAM>(SysAllocString(argument.GetString())));
  return TRUE;
}

CString CCmdSelectKEPLFile::FindAlternative(const CString& path) const {
  if (!AfxGetMainWnd()) return CString();
  CCommonUtils utils;
  const CString alternative = CCommonUtils::IsDriveLetterPath(path) ? utils.ReplaceFileNameInst(path)
                                                                    : utils.DoThePictInstStuff(path, TRUE);
  return !alternative.IsEmpty() && FileExists(alternative) ? alternative : CString();
}

BOOL CCmdSelectKEPLFile::IsFileInFolders(const CString& path, std::initializer_list<CString> folders) {
  if (path.IsEmpty()) return FALSE;
  const QFileInfo info(platform::fs::ToNative(path));
  const QString file = info.isFile() ? info.canonicalFilePath() : QString();
  if (file.isEmpty()) return FALSE;
  for (const CString& folder : folders) {
    const QString canonical = CanonicalFolder(folder);
    if (!canonical.isEmpty() && file.startsWith(canonical)) return TRUE;
  }
  return FALSE;
}

BOOL CCmdSelectKEPLFile::IsDeletable(const CString& path) const {
  if (path.GetLength() < 5 || path.Right(5).CompareNoCase(u".kepl") != 0) return FALSE;
  return IsFileInFolders(path, {m_pictureFolder, m_configurationFolder});
}

BOOL CCmdSelectKEPLFile::AcquireMutex(const char16_t* notDone) {
  CAppServices* app = GetAppServices();
  if (app && app->GetMtxHandle().CheckShadowKeplFileMutexUnLocked(kMutexWaitMilliseconds)) return TRUE;
  if (app) app->GetMtxHandle().ReleaseShadowKeplFileMutex(TRUE);  // closes the handle; the count stays even
  // The session's folder of mutexes that cannot be used is named as the cause; otherwise another workplace
  // works on the script files.
  const CString folderProblem = app ? CMtxHandle::FolderProblemText(notDone) : CString();
  if (folderProblem.IsEmpty())
    DoMessageBoxId(kBusy, MB_OK | MB_ICONERROR);
  else
    DoMessageBox(folderProblem, MB_OK | MB_ICONERROR);
  return FALSE;
}

void CCmdSelectKEPLFile::ReleaseMutex() {
  if (CAppServices* app = GetAppServices()) app->GetMtxHandle().ReleaseShadowKeplFileMutex(TRUE);
}

void CCmdSelectKEPLFile::OnEditFile() {
  if (!AcquireMutex(u"The script file was not opened.")) return;
  CString path;
  GetDlgItemText(kFile, path);
  if (FileExists(path)) {
    LaunchKeplEditor(path);
  } else if (const CString alternative = FindAlternative(path); !alternative.IsEmpty()) {
    ReleaseMutex();
    LaunchKeplEditor(alternative);
    return;
  } else if (DoMessageBoxId(kAskCreate, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    if (!CreateEmptyFile(path)) {
      ReleaseMutex();
      return;
    }
    LaunchKeplEditor(path);
  }
  ReleaseMutex();
}

void CCmdSelectKEPLFile::OnNewFile() {
  const CString name = NewFileName();
  bool create = true;
  if (FileExists(name) && DoMessageBoxId(kAskOverwrite, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) create = false;
  if (create && !CreateEmptyFile(name)) return;
  m_currentFile = name;
  ShowCurrentFile();
  LaunchKeplEditor(m_currentFile);
}

void CCmdSelectKEPLFile::OnDeleteFile() {
  if (!AcquireMutex(u"The script file was not deleted.")) return;
  if (DoMessageBoxId(kAskDelete, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    ReleaseMutex();
    return;
  }
  CString path;
  GetDlgItemText(kFile, path);
  CString target = FileExists(path) ? path : FindAlternative(path);
  if (target.IsEmpty()) {
    DoMessageBox(CString::Formatted(u"%s %s", path, nls::Text(kNotFound)), MB_OK | MB_ICONERROR);
  } else if (!IsDeletable(target)) {
    // Any other file (typed or dropped) stays: the field keeps it too.
    DoMessageBoxId(kNotDeletable, MB_OK | MB_ICONERROR);
    ReleaseMutex();
    return;
  } else {
    TRACE(u"CCmdSelectKEPLFile::OnDeleteFile(%s)\n", target);
    DeleteFile(target);
  }
  Enable(kFile, TRUE);
  SetDlgItemText(kFile, u"");
  for (int id : {kEditFile, kDeleteFile, static_cast<int>(IDOK)}) Enable(id, FALSE);
  ReleaseMutex();
}

void CCmdSelectKEPLFile::OnOK() {
  CString file;
  GetDlgItemText(kFile, file);
  if (!CheckCommandFields({file})) return;
  m_fileOut = file;
  CFontModifierDialog::OnOK();
}
