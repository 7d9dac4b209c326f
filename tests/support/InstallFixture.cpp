/*
 * Gives a test a simulated installation in a scratch folder mapped as drive C, with fakes for the
 * application services and the instance handler. The file helpers take program paths and turn them
 * into native ones through Native. Named values live in one map that the fixture edits and the
 * instance handler reads, so a change counts from the next call on. Most services depend on the
 * login state that LogIn and LogOut set, and the shadowing calls note the files they were given.
 */
#include "InstallFixture.h"

#include "TestEnv.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testenv {

namespace {

// Answers named values from a table shared with the fixture; an unknown name fails the call.
class FakeInstanceHandler : public CDispatchObject {
 public:
  // Keeps only the pointer, so the map must outlive the handler. The name comes in as argument 0
  // and the value goes out through argument 1.
  explicit FakeInstanceHandler(std::map<CString, CString>* values) {
    AddMethod(1, u"NamedValue", [values](CDispArgs& args, COleVariant&) {
      const auto found = values->find(args.String(0));
      if (found == values->end()) throw COleException(E_FAIL);
      args.SetVariant(1, COleVariant(found->second));
    });
  }
};

// Writes the byte order mark FF FE and then each 16-bit unit low byte first, so U+20AC becomes AC
// 20.
QByteArray Utf16Bytes(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

}  // namespace

// ---- application services

FakeAppServices::FakeAppServices() { SetAppServices(this); }

// Takes out only itself: if another object has become the application services since, that one
// stays.
FakeAppServices::~FakeAppServices() {
  if (GetAppServices() == this) SetAppServices(nullptr);
}

// The base class runs even without a login, but its result is dropped: the login state alone
// decides the answer and whether the file is noted.
HRESULT FakeAppServices::DoTheFileShadowingForIniFile(const CString& file, BOOL takeMutex) {
  CAppServices::DoTheFileShadowingForIniFile(file, takeMutex);
  if (!loggedIn) return E_FAIL;
  shadowedIniFiles.push_back(file);
  return S_OK;
}

HRESULT FakeAppServices::DoTheFileShadowingForKeplFile(const CString& file, BOOL takeMutex) {
  CAppServices::DoTheFileShadowingForKeplFile(file, takeMutex);
  if (!loggedIn) return E_FAIL;
  shadowedKeplFiles.push_back(file);
  return S_OK;
}

// Unlike the INI, KEPL and note marker variants, this one does not call the base class.
HRESULT FakeAppServices::DoTheFileShadowing(const CString& file) {
  if (!loggedIn) return E_FAIL;
  shadowedFiles.push_back(file);
  return S_OK;
}

HRESULT FakeAppServices::DoTheFileShadowingForNoteMarkerIniFile(const CString& file, BOOL takeMutex) {
  CAppServices::DoTheFileShadowingForNoteMarkerIniFile(file, takeMutex);
  if (!loggedIn) return E_FAIL;
  shadowedNoteMarkerFiles.push_back(file);
  return S_OK;
}

// The login decides only whether the folder is set here; the result is the base class's.
HRESULT FakeAppServices::GetCurrentUserDir(CString& folder) {
  if (loggedIn) folder = userFolder;
  return CAppServices::GetCurrentUserDir(folder);
}

HRESULT FakeAppServices::GetSessionUserName(CString& name) {
  if (!loggedIn) return E_FAIL;
  name = sessionUser;
  return S_OK;
}

// Matches the start of the name without regard to case: "Trends north" gives kind 4, while "My
// trends" matches nothing and gives -1.
void FakeAppServices::CheckIfOneOfTheListViews(const CString& name, int& viewKind, int& alarmTemplate) const {
  static const std::pair<const char16_t*, int> kKeywords[] = {
      {u"ALARMLIST_TEMP1", 1}, {u"ALARMLIST_TEMP2", 1}, {u"EVENTLIST", 2}, {u"BLOCKINGLIST", 3},
      {u"TRENDS", 4},          {u"REPORTS", 5},         {u"UALLIST", 6},   {u"SIGNALLIST", 7}};
  viewKind = -1;
  alarmTemplate = -1;
  CString upper(name);
  upper.MakeUpper();
  for (const auto& k : kKeywords) {
    if (upper.Find(k.first) == 0) viewKind = k.second;
  }
}

// Notes the format and answers with timeFormatResult, without looking at the format itself.
HRESULT FakeAppServices::CheckTimeFormat(const CString& format) {
  checkedTimeFormats.push_back(format);
  return timeFormatResult;
}

// DEMO and op1 give C:\kn\apl\DEMO\par\op1\, the same path AddUser returns. Nothing is created on
// disk here; that is AddUser's part.
void FakeAppServices::LogIn(const CString& application, const CString& user) {
  loggedIn = TRUE;
  userFolder = u"C:\\kn\\apl\\" + application + u"\\par\\" + user + u"\\";
  sessionUser = user;
}

void FakeAppServices::LogOut() {
  loggedIn = FALSE;
  userFolder.Empty();
  sessionUser.Empty();
}

// ---- installation

InstallFixture::InstallFixture(const QString& hint) : m_namedValues(new std::map<CString, CString>()) {
  m_root = NewScratchFolder(hint.isEmpty() ? QStringLiteral("install") : hint);
  platform::fs::SetDrive(u'C', m_root);
  for (const char* folder : {"kn/sa_pax/defaults/misc", "kn/sa_pax/defaults/icons", "kn/temp", "kn/apl",
                             "kn/prog/graphicsEngine/lib/views", "kn/prog/graphicsEngine/etc", "kn/Documentation"})
    QDir().mkpath(m_root + "/" + folder);
  (*m_namedValues)[u"SYS_STARTUP_PATH"] = u"C:\\kn";
  (*m_namedValues)[u"DV_REG_PATH"] = u"C:\\kn\\prog\\graphicsEngine";
  // The fixture keeps its own reference to the handler and releases it in the destructor.
  m_instanceHandler = new FakeInstanceHandler(m_namedValues);
  app.SetInstanceHandler(m_instanceHandler);
}

InstallFixture::~InstallFixture() {
  // The order matters: the application lets go first, then the fixture's reference, and the map
  // goes last because the handler's method holds a bare pointer to it.
  app.SetInstanceHandler(nullptr);
  if (m_instanceHandler) m_instanceHandler->Release();
  delete m_namedValues;
}

QString InstallFixture::Native(const CString& programPath) const { return platform::fs::ToNative(programPath); }

bool InstallFixture::Exists(const CString& programPath) const { return QFileInfo::exists(Native(programPath)); }

// Makes missing parent folders and replaces any earlier content.
void InstallFixture::Write(const CString& programPath, const QByteArray& bytes) const {
  const QString native = Native(programPath);
  QDir().mkpath(QFileInfo(native).absolutePath());
  QFile file(native);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

void InstallFixture::WriteAnsi(const CString& programPath, const QString& text) const {
  const std::string bytes = CString(text).ToAnsi();
  Write(programPath, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
}

void InstallFixture::WriteUtf16(const CString& programPath, const QString& text) const {
  Write(programPath, Utf16Bytes(text));
}

// A file that cannot be opened reads as "<missing>", which tells it apart from an empty one.
QByteArray InstallFixture::Read(const CString& programPath) const {
  QFile file(Native(programPath));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The byte order mark decides the decoding: after FF FE the remaining bytes are halved into 16-bit
// units, so 10 bytes give 4. Anything else, "<missing>" included, is read as ANSI.
QString InstallFixture::ReadText(const CString& programPath) const {
  const QByteArray bytes = Read(programPath);
  if (!bytes.startsWith("\xFF\xFE")) return CString::FromAnsi(bytes.toStdString()).qstr();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

void InstallFixture::MakeFolder(const CString& programPath) const { QDir().mkpath(Native(programPath)); }

// May be repeated for the same application, since mkpath accepts folders that exist; AddUser and
// AddDisplay rely on this.
CString InstallFixture::AddApplication(const CString& application) const {
  const CString home = u"C:\\kn\\apl\\" + application + u"\\";
  MakeFolder(home + u"par\\apl");
  MakeFolder(home + u"PICT");
  return home;
}

CString InstallFixture::AddUser(const CString& application, const CString& user) const {
  const CString folder = AddApplication(application) + u"par\\" + user + u"\\";
  MakeFolder(folder);
  return folder;
}

// The display is an empty file; asking again for the same name empties it once more.
CString InstallFixture::AddDisplay(const CString& application, const CString& fileName) const {
  const CString display = AddApplication(application) + u"PICT\\" + fileName;
  Write(display, QByteArray());
  return display;
}

void InstallFixture::SetNamedValue(const CString& name, const CString& value) { (*m_namedValues)[name] = value; }

void InstallFixture::RemoveNamedValue(const CString& name) { m_namedValues->erase(name); }

// Cuts only the application's link; the fixture's own reference lasts until its destructor.
void InstallFixture::RemoveInstanceHandler() { app.SetInstanceHandler(nullptr); }

}  // namespace testenv
