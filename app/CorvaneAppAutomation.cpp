// CCorvaneApp: the program as an automation server: the document template connected to the template
// server, the start by an automation client, and the registration entries.

#include "app/CorvaneApp.h"

#include "app/CorvaneDoc.h"
#include "app/CorvaneModule.h"
#include "platform/com/ClassObjects.h"
#include "platform/com/OleLockApp.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/trace/Trace.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/SingleDocTemplate.h"

namespace {

constexpr UINT kAppIdRegistryScript = 103;

}  // namespace

const CLSID CCorvaneApp::kAutomationClsid =
    platform::com::GuidFromText(u"{E117CB32-EEE8-40E3-89B4-51D44CF8D225}");
const GUID CCorvaneApp::kTypeLibId = platform::com::GuidFromText(u"{20FF4449-949A-4394-832B-736A03B6AA20}");
const GUID CCorvaneApp::kAppId = platform::com::GuidFromText(u"{503565C1-8326-4EBD-998D-0001BB5ECAAB}");

CCorvaneApp::AutomationStart CCorvaneApp::InitAutomation(const std::vector<CString>& arguments,
                                                         std::function<CFrameWnd*()> makeFrame,
                                                         std::function<CView*()> makeView) {
  TRACE(u"CCorvaneApp::InitAutomation(...)\n");
  auto* docTemplate = new CSingleDocTemplate(
      kDocTemplateId, [] { return new CCorvaneDoc; }, std::move(makeFrame), std::move(makeView));
  AddDocTemplate(docTemplate);
  // One process per created object: every automation client gets a program of its own.
  m_templateServer.ConnectTemplate(kAutomationClsid, docTemplate, TRUE);

  CCommandLineInfo info;
  platform::ui::ParseCommandLine(info, arguments);
  if (FAILED(CCorvaneModule::RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE))) {
    return AutomationStart::kFailed;
  }

  if (info.m_bRunEmbedded || info.m_bRunAutomated) {
    // Not under the user's control: the process ends when its client has let go of the last object.
    AfxOleSetUserCtrl(FALSE);
    // Without a bus nobody could ever create an object, and the process would wait for nothing.
    return COleTemplateServer::RegisterAll() ? AutomationStart::kServe : AutomationStart::kFailed;
  }

  if (info.m_nShellCommand == CCommandLineInfo::AppUnregister) {
    UpdateRegistryAppId(FALSE);
    CCorvaneModule::UnregisterServer(TRUE, kTypeLibId);
    m_templateServer.UpdateRegistry(OAT_DISPATCH_OBJECT, FALSE);
    CCorvaneModule::UnRegisterTypeLib(kTypeLibId, 1, 0);
    return AutomationStart::kEnd;
  }

  {
    // A first start makes a dozen entries: they reach the registry file in one write.
    platform::registry::RegistryHive::Batch entries(platform::registry::HiveFolder());
    m_templateServer.UpdateRegistry(OAT_DISPATCH_OBJECT);
    COleObjectFactory::UpdateRegistryAll();
    UpdateRegistryAppId(TRUE);
    CCorvaneModule::RegisterServer(TRUE, kTypeLibId);
    CCorvaneModule::RegisterTypeLib(kTypeLibId, 1, 0, u"Corvane");
    if (!entries.Store()) TRACE(u"CCorvaneApp::InitAutomation(...), the registry entries could not be stored\n");
  }
  return info.m_nShellCommand == CCommandLineInfo::AppRegister ? AutomationStart::kEnd : AutomationStart::kContinue;
}

HRESULT CCorvaneApp::UpdateRegistryAppId(BOOL registerEntries) {
  const CString appId(platform::com::FormatGuid(kAppId).c_str());
  const HRESULT hr =
      CCorvaneModule::UpdateRegistryFromResource(kAppIdRegistryScript, registerEntries, {{u"APPID", appId}});
  if (FAILED(hr)) {
    TRACE(u"CCorvaneApp::UpdateRegistryAppId(%d) FAILED (0x%08X)\n", registerEntries, static_cast<unsigned>(hr));
  }
  return hr;
}
