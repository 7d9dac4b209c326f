/*
 * Writes a language library as a text table beside a link to the test program, then has a resource
 * loader load it; the destructor unloads it.
 */
#include "SecondLanguage.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/res/StringTable.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>

namespace testenv {

SecondLanguage::SecondLanguage(const QString& code, const std::map<UINT, QString>& texts) {
  const QString folder = NewScratchFolder("program-" + code);
  QFile::link(SelfPath(), folder + "/corvane");
  QByteArray table = QByteArray(platform::res::StringTable::kSignature) + "\n";
  // One line per text: id 4000 becomes "4000", a tab and the text in UTF-8.
  for (const auto& [id, text] : texts) table += QByteArray::number(id) + '\t' + text.toUtf8() + '\n';
  QDir().mkpath(folder + "/" + code);
  QFile library(folder + "/" + code + "/Corvane_" + code + ".dll");
  // On this return no loader exists, so Loaded() stays false and the destructor does nothing.
  if (!library.open(QIODevice::WriteOnly) || library.write(table) != table.size()) return;
  library.close();
  m_loader = std::make_unique<CNLSResourceLoader>(CString(folder + "/corvane"));
  BOOL usedEnglish = FALSE;
  // A load that fell back to English does not count as loaded.
  m_loaded = m_loader->LoadDLLResourceFile(m_loader->MapLangFromStrtoInt(CString(code)), usedEnglish) && !usedEnglish;
}

SecondLanguage::~SecondLanguage() {
  if (m_loader) m_loader->UnLoadDLLResourceFile();
}

}  // namespace testenv
