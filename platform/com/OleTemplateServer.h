#pragma once
// COleTemplateServer: the class object of a document template's documents. ConnectTemplate names the class id
// and the template; every creation makes a new document of the template's document class
// (CSingleDocTemplate::CreateNewDocument): an object of its own, apart from the template's document, without
// frame or view, which lives while references to it are held. With multiInstance each process serves one
// object (every client starts its own process).
// UI thread only.

#include "platform/com/OleObjectFactory.h"
#include "platform/ui/SingleDocTemplate.h"

// What kind of server the registration entries describe; only automation objects without a user interface
// of their own are written.
enum OLE_APPTYPE {
  OAT_DISPATCH_OBJECT = 3,
};

class COleTemplateServer : public COleObjectFactory {
 public:
  COleTemplateServer();

  void ConnectTemplate(REFCLSID clsid, CDocTemplate* docTemplate, BOOL multiInstance);
  // Writes (or with FALSE removes) the registration entries of a dispatch object (COleObjectFactory's);
  // FALSE for another application type or when the registry refuses.
  BOOL UpdateRegistry(OLE_APPTYPE appType, BOOL registerEntries = TRUE);
  using COleObjectFactory::UpdateRegistry;

 protected:
  CCmdTarget* OnCreateObject() override;

 private:
  CDocTemplate* m_pDocTemplate = nullptr;
};
