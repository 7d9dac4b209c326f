#pragma once
// CCommonPrint: the base system's common print component. It is handed the communication object, answers
// its items (item 16: the file the last print went to, item 13: the printer name) and shows a real print
// dialog whose OK writes the print file below the install root's temporary folder. UI thread only.

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"

#include <map>
#include <memory>

class CCommonPrint : public CServerObject {
 public:
  CCommonPrint();

 private:
  std::shared_ptr<CBaseSystemSession> m_session;
  QString m_lastFile;
  // What the last display print was given: the header texts by index, the date text, and the print count.
  std::map<long, QString> m_parameters;
  QString m_date;
  // The voltage-source priorities the last print was given, with their title.
  QString m_priorityTitle;
  QStringList m_priorities;
  int m_displayPrints = 0;
};
