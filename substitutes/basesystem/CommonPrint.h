#pragma once
// CCommonPrint: the base system's common print component. It is handed the communication object, answers
// its items (item 16: the file the last print went to, item 13: the printer name) and shows a real print
// dialog whose OK writes the print file below the install root's temporary folder. UI thread only.

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"

#include <memory>

class CCommonPrint : public CServerObject {
 public:
  CCommonPrint();

 private:
  std::shared_ptr<CBaseSystemSession> m_session;
  QString m_lastFile;
};
