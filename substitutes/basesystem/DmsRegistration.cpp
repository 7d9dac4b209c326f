/*
 * Writes the registry values through which the two products and their programs are found. The
 * class identifier of the launcher comes from LauncherClsid, which CDmsLauncher::Run uses as well,
 * so both sides agree on the key.
 */
#include "substitutes/basesystem/DmsRegistration.h"

#include "platform/com/ClassRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/text/String.h"
#include "protocol/BaseSystemIds.h"

#include <QDir>

namespace basesys {

bool RegisterDistributionManagementProducts(const QString& programFolder) {
  using platform::registry::WriteString;
  const CString launcher = StringFromCLSID(LauncherClsid());
  const CString editor = u"{7E1A51C0-3D2B-4A8E-9C61-5F0B2D4E8A17}";
  const CString launcherPath(QDir(programFolder).filePath("ROVIrovero"));
  const CString editorPath(QDir(programFolder).filePath("quellix.exe"));
  bool ok = true;
  // The non-short-circuiting &= lets the later writes run even after one has failed, and the
  // result still turns false. Release numbers are stored as text: 4.2 here, 4.0 for the other
  // package.
  ok &= WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenWS", u"MajorRelease", u"4");
  ok &= WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenWS", u"MinorRelease", u"2");
  ok &= WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenNE", u"MajorRelease", u"4");
  ok &= WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenNE", u"MinorRelease", u"0");
  ok &= WriteString(HKEY_LOCAL_MACHINE, CString(u"SOFTWARE\\Classes\\CLSID\\") + launcher + u"\\LocalServer32",
                    CString(), launcherPath);
  // The editor is found in two steps: this name leads to the class identifier, whose LocalServer32
  // key holds the path.
  ok &= WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\NORVIK TELDIS NETWORK EDITOR\\CLSID", CString(), editor);
  ok &= WriteString(HKEY_LOCAL_MACHINE, CString(u"SOFTWARE\\Classes\\CLSID\\") + editor + u"\\LocalServer32",
                    CString(), editorPath);
  return ok;
}

}  // namespace basesys
