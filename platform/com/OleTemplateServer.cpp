/*
 * Creates documents for automation clients through a document template in place of a run-time
 * class.
 */
#include "platform/com/OleTemplateServer.h"

#include "platform/ui/Document.h"

// With GUID_NULL the base class refuses to register, so ConnectTemplate has to come before
// Register.
COleTemplateServer::COleTemplateServer() : COleObjectFactory(GUID_NULL, nullptr, FALSE) {}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* docTemplate, BOOL multiInstance) {
  m_clsid = clsid;
  m_pDocTemplate = docTemplate;
  m_bMultiInstance = multiInstance;
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE appType, BOOL registerEntries) {
  if (appType != OAT_DISPATCH_OBJECT || m_clsid == GUID_NULL) return FALSE;
  return COleObjectFactory::UpdateRegistry(registerEntries);
}

CCmdTarget* COleTemplateServer::OnCreateObject() {
  // Without a template the null makes CreateInstance fail.
  return m_pDocTemplate != nullptr ? m_pDocTemplate->CreateNewDocument() : nullptr;
}
