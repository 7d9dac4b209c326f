#pragma once
// Norvik::DMS::CDMSManager: the distribution-management products installed beside the workplace (the Lumen
// packages NE, WS and SA and the Teldis network editor). It finds out at construction which are installed,
// and starts them, registers the session with them and locates objects in the network editor through the
// separately installed launcher ("ROVIrovero.Launcher").
//
// The base system's session identifier is a credential: it is handed to a started launcher program on its
// standard input, never on its command line. UI thread only.

#include "platform/core/Handles.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <functional>
#include <vector>

class CFSMenu;

namespace Norvik {
namespace DMS {

class CDMSManager {
 public:
  // Package kinds.
  static constexpr int kNetworkEditor = 1;
  static constexpr int kWorkstation = 2;
  static constexpr int kSa = 3;
  // The lowest major release of a package that counts as installed.
  static constexpr int kInterfaceVersion = 4;

  // `sessionId` gives the base system's session identifier (empty when it cannot be asked).
  explicit CDMSManager(std::function<CString()> sessionId);
  virtual ~CDMSManager();
  CDMSManager(const CDMSManager&) = delete;
  CDMSManager& operator=(const CDMSManager&) = delete;

  // The window that is asked to show the "launcher not registered" error.
  void SetWindow(HWND window) { m_hwnd = window; }
  BOOL IsLumenPackageInstalled(int kind) const;
  BOOL IsLauncherRegistered() const { return !m_launcherPath.IsEmpty(); }
  // The Teldis network editor's class is registered with a local server whose command line names
  // "quellix.exe".
  BOOL IsNetworkEditorInstalled() const;
  BOOL LaunchLumenPackage(int kind);
  BOOL OpenNetworkEditor();
  BOOL ConnectLumenPackage(int kind);
  BOOL DisconnectLumenPackage(int kind);
  // Kind 3 only: runs the launcher program to show the object in the network editor.
  BOOL LocateObjectInNetworkEditor(int kind, const CString& unused, const CString& objectId, int number);

  // Adds the network-editor items to an object's context menu (Trace feeder, Feeder information, Locate
  // object, Zoom In, Zoom Out), disabled; with the launcher registered the zoom items are enabled, and the
  // object items by the object-type flag (0x8000 and 0x200 all three, 0x2000 Locate object only) when the
  // object id is not empty. Nothing (FALSE) unless the workstation package is installed.
  BOOL AddNetworkEditorMenuItems(CFSMenu* menu, const CString& unused, const CString& objectId, int locateNumber,
                                 int feeder1, int feeder2, int objectTypeFlag);
  int GetTraceItemId() const { return m_traceItemId; }
  int GetFeederItemId() const { return m_feederItemId; }
  int GetLocateItemId() const { return m_locateItemId; }
  int GetZoomInItemId() const { return m_zoomInItemId; }
  int GetZoomOutItemId() const { return m_zoomOutItemId; }

  // The package state by its "MajorRelease": 3 installed, 1 too old, 5 no release, 8 no key.
  static int GetPackageState(int kind);
  // "NE", "WS", "SA"; empty for another kind.
  static CString KindText(int kind);
  // The arguments of a locate (without the session identifier, which goes on standard input).
  static std::vector<CString> LocateArguments(const CString& objectId, int number);

  const CString& GetLauncherPath() const { return m_launcherPath; }

 private:
  BOOL CallLauncher(LONG dispid, const CString& first, const CString& second, const CString& third, int count);
  void PostNotRegistered();

  CFSMenu* m_menu = nullptr;
  int m_traceItemId = 0;
  int m_locateItemId = 0;
  int m_zoomInItemId = 0;
  int m_zoomOutItemId = 0;
  int m_feederItemId = 0;
  BOOL m_saInstalled = FALSE;
  BOOL m_wsInstalled = FALSE;
  BOOL m_neInstalled = FALSE;
  HWND m_hwnd = nullptr;
  CString m_launcherPath;
  std::function<CString()> m_sessionId;
};

}  // namespace DMS
}  // namespace Norvik
