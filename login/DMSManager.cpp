/*
 * Reads the registry to learn which Lumen packages are present and where the launcher's local
 * server is, then drives that launcher over COM, as a started program or through context menu
 * items. The constructor takes a snapshot of the package states and the launcher path, and the
 * later calls decide from it, so a package installed afterwards goes unnoticed until a new object
 * is built. The network editor's class registration is the exception: it is read afresh on each
 * query. The session identifier is fetched through the callback at the moment it is needed and is
 * not stored.
 */
#include "login/DMSManager.h"

#include "commandbar/FSMenu.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/registry/Registry.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Shell.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/WinApi.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/WindowMessages.h"

namespace Norvik {
namespace DMS {
namespace {

constexpr UINT kLauncherNotRegisteredText = 204;
constexpr WPARAM kErrorKind = 2;
constexpr const char16_t* kLauncherProgId = u"ROVIrovero.Launcher";

// Kind 2 gives "SOFTWARE\Norvik\Lumen\Packages\LumenWS". An unknown kind gives an empty key, which
// GetPackageState must catch before it opens anything.
CString PackageKey(int kind) {
  const CString text = CDMSManager::KindText(kind);
  return text.IsEmpty() ? CString() : CString(u"SOFTWARE\\Norvik\\Lumen\\Packages\\Lumen") + text;
}

// The whole leading number of a release text ("10" is release 10, "4.2" release 4); 0 without digits.
int LeadingNumber(const CString& text) {
  int value = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Once the value is above 100000 further digits are read but not added, so a long digit string
    // cannot overflow the int: the largest result is 100000 * 10 + 9 = 1000009.
    value = value > 100000 ? value : value * 10 + (text[i] - u'0');
  }
  return value;
}

// Expects the class id as text with its braces, as StringFromCLSID writes it, because that text is
// the key name under CLSID.
CString LocalServerOf(const CString& classKeyText) {
  CString command;
  platform::registry::ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\CLSID\\" + classKeyText + u"\\LocalServer32",
                                 CString(), &command);
  return command;
}

}  // namespace

CDMSManager::CDMSManager(std::function<CString()> sessionId) : m_sessionId(std::move(sessionId)) {
  // State 3 alone counts as installed; a release that is too low, a missing MajorRelease and a
  // missing key all leave the flag FALSE.
  m_saInstalled = GetPackageState(kSa) == 3;
  m_wsInstalled = GetPackageState(kWorkstation) == 3;
  m_neInstalled = GetPackageState(kNetworkEditor) == 3;
  CLSID launcher{};
  // If the ProgID or its class cannot be resolved the path stays empty, and an empty path is what
  // the other methods take as "launcher not registered".
  if (SUCCEEDED(CLSIDFromProgID(kLauncherProgId, &launcher))) m_launcherPath = LocalServerOf(StringFromCLSID(launcher));
}

CDMSManager::~CDMSManager() = default;

CString CDMSManager::KindText(int kind) {
  switch (kind) {
    case kNetworkEditor: return u"NE";
    case kWorkstation: return u"WS";
    case kSa: return u"SA";
    default: return CString();
  }
}

int CDMSManager::GetPackageState(int kind) {
  const CString key = PackageKey(kind);
  if (key.IsEmpty()) return 8;
  HKEY opened = nullptr;
  // The key is opened just to tell a missing key (8) from a key without MajorRelease (5); the
  // value is then read by path, so the handle can be closed at once.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return 8;
  RegCloseKey(opened);
  CString release;
  if (!platform::registry::ReadString(HKEY_LOCAL_MACHINE, key, u"MajorRelease", &release)) return 5;
  // The comparison is by number, not by text: "10.1" gives 10 and state 3, "3.9" gives 3 and state
  // 1. A release without leading digits counts as 0 and so as too old.
  return LeadingNumber(release) < kInterfaceVersion ? 1 : 3;
}

BOOL CDMSManager::IsLumenPackageInstalled(int kind) const {
  switch (kind) {
    case kNetworkEditor: return m_neInstalled;
    case kWorkstation: return m_wsInstalled;
    case kSa: return m_saInstalled;
    default: return FALSE;
  }
}

BOOL CDMSManager::IsNetworkEditorInstalled() const {
  CString classId;
  if (!platform::registry::ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\NORVIK TELDIS NETWORK EDITOR\\CLSID",
                                      CString(), &classId) ||
      classId.IsEmpty() || classId.GetLength() > 80) {
    return FALSE;
  }
  classId.MakeUpper();
  CString command = LocalServerOf(classId);
  // Find is given the name in lower case, so the command line is lowered first and "Quellix.EXE"
  // matches too.
  command.MakeLower();
  return !command.IsEmpty() && command.Find(u"quellix.exe") >= 0;
}

void CDMSManager::PostNotRegistered() {
  // The message is posted, not sent, so the caller returns FALSE without waiting for the box. With
  // no window set the error is dropped.
  if (m_hwnd) ::PostMessage(m_hwnd, wm::kShowMessageBox, kLauncherNotRegisteredText, kErrorKind);
}

// Creates a launcher object for this one call and passes either the first text alone (count 1) or
// all three texts (any other count). The count must suit the method behind the dispid. Failure to
// create the object and both OLE exceptions come back as FALSE, so callers need no handler for
// these.
BOOL CDMSManager::CallLauncher(LONG dispid, const CString& first, const CString& second, const CString& third,
                               int count) {
  COleDispatchDriver launcher;
  if (!launcher.CreateDispatch(CString(kLauncherProgId))) return FALSE;
  try {
    if (count == 1) {
      launcher.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, first);
    } else {
      launcher.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR VTS_BSTR, first, second,
                            third);
    }
  } catch (const COleDispatchException&) {
    return FALSE;
  } catch (const COleException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CDMSManager::LaunchLumenPackage(int kind) {
  // A missing launcher is reported to the user, while a missing package below just returns FALSE.
  if (m_launcherPath.IsEmpty()) {
    PostNotRegistered();
    return FALSE;
  }
  if (!IsLumenPackageInstalled(kind)) return FALSE;
  CString minor;
  // The text read here is not used further; a package without MinorRelease is simply not launched.
  if (!platform::registry::ReadString(HKEY_LOCAL_MACHINE, PackageKey(kind), u"MinorRelease", &minor)) return FALSE;
  const CString session = m_sessionId ? m_sessionId() : CString();
  // Without a session the one-argument launch is used; with one, the package text goes first and
  // the session second.
  if (session.IsEmpty()) return CallLauncher(basesys::launcher::kLaunch, KindText(kind), CString(), CString(), 1);
  return CallLauncher(basesys::launcher::kLaunchWithSession, KindText(kind), session, CString(), 3);
}

BOOL CDMSManager::OpenNetworkEditor() {
  // Two tests must pass: the class registration read now, and the NE package flag from
  // construction that LaunchLumenPackage checks.
  return IsNetworkEditorInstalled() ? LaunchLumenPackage(kNetworkEditor) : FALSE;
}

BOOL CDMSManager::ConnectLumenPackage(int kind) {
  if (!IsLumenPackageInstalled(kind)) return FALSE;
  const CString session = m_sessionId ? m_sessionId() : CString();
  // The session comes first and the package text third here, unlike the launch call. A missing
  // launcher gives FALSE from CallLauncher without a message.
  return CallLauncher(basesys::launcher::kRegisterSession, session, CString(), KindText(kind), 3);
}

BOOL CDMSManager::DisconnectLumenPackage(int kind) {
  if (!IsLumenPackageInstalled(kind)) return FALSE;
  const CString session = m_sessionId ? m_sessionId() : CString();
  return CallLauncher(basesys::launcher::kUnregisterSession, session, CString(), KindText(kind), 3);
}

std::vector<CString> CDMSManager::LocateArguments(const CString& objectId, int number) {
  // The object id is an element of its own and is not quoted here, whereas the menu items build
  // one string and must quote it.
  return {u"/LAUNCH", u"/WS", u"/LOGIN", u"/LOCATE", objectId, u"O", CString::Formatted(u"%d", number)};
}

BOOL CDMSManager::LocateObjectInNetworkEditor(int kind, const CString&, const CString& objectId, int number) {
  // The launcher is tested before the kind, so without it even an unsupported kind brings up the
  // error.
  if (m_launcherPath.IsEmpty()) {
    PostNotRegistered();
    return FALSE;
  }
  if (kind != kSa) return FALSE;
  platform::shell::StartOptions options;
  options.giveStandardInput = true;
  // The identifier is sent as one UTF-8 line, closed by the newline.
  options.standardInput = ((m_sessionId ? m_sessionId() : CString()) + u"\n").ToUtf8().c_str();
  HANDLE process = nullptr;
  const int code = platform::shell::StartProgram(m_launcherPath, LocateArguments(objectId, number), CString(), options,
                                                 &process);
  // Closing the handle releases our reference; the started program keeps running.
  if (process) CloseHandle(process);
  // Follows the ShellExecute convention, where values up to 32 are errors.
  return code > 32;
}

BOOL CDMSManager::AddNetworkEditorMenuItems(CFSMenu* menu, const CString&, const CString& objectId, int locateNumber,
                                            int feeder1, int feeder2, int objectTypeFlag) {
  if (!m_wsInstalled || !menu) return FALSE;
  m_menu = menu;
  // The items run the launcher through the menu, which can hand nothing over on standard input: they carry
  // no session identifier, which must not be on a command line.
  const CString prefix = u"/LAUNCH /WS /LOGIN ";
  const CString object = platform::shell::QuoteArgument(objectId);
  // One row per menu item; id points to the member that receives the item's menu id. The row order
  // is the menu order, and the separators below depend on it.
  struct Item {
    CString arguments;
    UINT caption;
    UINT icon;
    int* id;
  };
  const Item items[] = {
      {prefix + u"/TRACE " + object + u" O", 256, 162, &m_traceItemId},
      {u"/FEEDER " + object + CString::Formatted(u" %d %d", feeder1, feeder2), 257, 160, &m_feederItemId},
      {prefix + u"/LOCATE " + object + CString::Formatted(u" O %d", locateNumber), 258, 161, &m_locateItemId},
      {prefix + u"/ZOOMIN", 260, 163, &m_zoomInItemId},
      {prefix + u"/ZOOMOUT", 261, 164, &m_zoomOutItemId},
  };
  int index = 0;
  for (const Item& item : items) {
    *item.id = menu->InsertMenuItem(m_launcherPath, item.arguments, 0, 0);
    HICON icon = LoadIconResource(item.icon);
    menu->ModifyMenuItem(CNLSResourceLoader::LoadLocalizedString(item.caption), icon, *item.id, 0);
    if (icon) DestroyIcon(icon);
    menu->EnableMenuItem(*item.id, false);
    // The index is raised first, so separators follow the third item (locate) and the fifth (zoom
    // out). A new row in the table shifts these positions.
    if (++index == 3 || index == 5) menu->InsertSeparator(0);
  }
  // TRUE means the items were added, not that they can be used: without a launcher all five stay
  // disabled.
  if (m_launcherPath.IsEmpty()) return TRUE;
  menu->EnableMenuItem(m_zoomInItemId, true);
  menu->EnableMenuItem(m_zoomOutItemId, true);
  if (objectId.IsEmpty()) return TRUE;
  // The flag is compared as a whole value, not bit by bit: 0x8200 would match no branch and leave
  // the object items disabled.
  if (objectTypeFlag == 0x8000 || objectTypeFlag == 0x200) {
    menu->EnableMenuItem(m_traceItemId, true);
    menu->EnableMenuItem(m_feederItemId, true);
    menu->EnableMenuItem(m_locateItemId, true);
  } else if (objectTypeFlag == 0x2000) {
    menu->EnableMenuItem(m_locateItemId, true);
  }
  return TRUE;
}

}  // namespace DMS
}  // namespace Norvik
