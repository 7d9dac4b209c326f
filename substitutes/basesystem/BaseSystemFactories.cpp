/*
 * Tells the object model how to make the simulated servers and decides which installation folder
 * they work on. Registration only stores one creator per class id; no server exists until its
 * creator runs. The communication object is opened on whatever folder InstallationFolder answers
 * at that moment, so a folder of one's own must be set before that object is created.
 */
#include "substitutes/basesystem/BaseSystemFactories.h"

#include "platform/com/ClassRegistry.h"
#include "platform/core/PlatformConfig.h"
#include "platform/trace/Trace.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/CommCompanion.h"
#include "substitutes/basesystem/CommonPrint.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/DmsLauncher.h"
#include "substitutes/basesystem/InstanceHandler.h"
#include "substitutes/basesystem/ListCommunication.h"
#include "substitutes/basesystem/LoginManager.h"
#include "substitutes/basesystem/SettingsTool.h"
#include "substitutes/basesystem/SignalConnector.h"

#include <QDir>
#include <QMutex>
#include <QProcessEnvironment>

namespace {

// Guards g_folder: a QString must not be read while another thread assigns it.
QMutex g_folderLock;
QString g_folder;  // empty: the default

template <typename T>
platform::com::ClassFactory Simple() {
  return [](QWidget*, platform::com::CreatedObject* out) {
    out->object = static_cast<IDispatch*>(new T());
    return S_OK;
  };
}

// Asks for the folder on each creation, so a folder set later applies to the next object. When the
// installation cannot be opened, the reason goes to the trace only and the caller gets E_FAIL with
// `out` untouched.
HRESULT CreateCommunication(QWidget*, platform::com::CreatedObject* out) {
  QString error;
  CCommunicationObject* object = CCommunicationObject::Create(basesys::InstallationFolder(), &error);
  if (!object) {
    TRACE(u"Base system installation cannot be used: %s\n", CString(error));
    return E_FAIL;
  }
  out->object = static_cast<IDispatch*>(object);
  return S_OK;
}

}  // namespace

namespace basesys {

// An empty `folder` brings back the defaults, since InstallationFolder takes empty as not set.
void SetInstallationFolder(const QString& folder) {
  QMutexLocker lock(&g_folderLock);
  g_folder = folder;
}

// The first non-empty answer wins: the folder set here, then the environment variable, then the
// machine folder. With neither set and a machine folder of /m the result is /m/basesystem.
QString InstallationFolder() {
  QMutexLocker lock(&g_folderLock);
  if (!g_folder.isEmpty()) return g_folder;
  const QString env = QProcessEnvironment::systemEnvironment().value("CORVANE_BASESYSTEM_DIR");
  if (!env.isEmpty()) return env;
  return QDir(platform::MachineFolder()).filePath("basesystem");
}

}  // namespace basesys

void RegisterBaseSystemFactories() {
  using namespace platform::com;
  using namespace basesys;
  RegisterClassFactory(CommunicationClsid(), u"OpcData.Communication", CreateCommunication);
  RegisterClassFactory(LoginManagerClsid(), u"KelvaneLoginManager.LoginManager", Simple<CLoginManager>());
  RegisterClassFactory(CompanionClsid(), u"KelvaneLoginManager.Companion", Simple<CCommCompanion>());
  RegisterClassFactory(ListCommClsid(), u"EabListComm.ListComm", Simple<CListCommunication>());
  RegisterClassFactory(InstanceHandlerClsid(), u"InstanceHandler.InstanceHandler", Simple<CInstanceHandler>());
  RegisterClassFactory(SignalConnectorClsid(), u"OPCConnection.SignalConnector", Simple<CSignalConnector>());
  RegisterClassFactory(CommonPrintClsid(), u"CommonPrint.CommonPrint", Simple<CCommonPrint>());
  RegisterClassFactory(LauncherClsid(), u"ROVIrovero.Launcher", Simple<CDmsLauncher>());
  // One class serves this id and the next; the constructor argument picks the tool, which Simple
  // cannot pass.
  RegisterClassFactory(ColorToolClsid(), u"ColorSettingTool.ColorSettingTool",
                       [](QWidget*, CreatedObject* out) {
                         out->object = static_cast<IDispatch*>(new CSettingsTool(CSettingsTool::ColorTool));
                         return S_OK;
                       });
  RegisterClassFactory(OptionsDialogClsid(), u"OptionsDialog.OptionsDialog", [](QWidget*, CreatedObject* out) {
    out->object = static_cast<IDispatch*>(new CSettingsTool(CSettingsTool::OptionsDialog));
    return S_OK;
  });
}
