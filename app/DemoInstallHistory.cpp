// CDemoInstall: the history section that a copy made from an older demo gains at a later start.

#include "app/DemoInstall.h"

#include "platform/profile/IniDocument.h"
#include "platform/profile/IniFileStore.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

const char kTemplate[] = "/kn/sa_pax/defaults/misc/Corvane.ini";
const QString kHistorySection = QStringLiteral("HISTORYNAV");
// The application's own settings folder beside the users' folders under "par".
const QString kApplicationFolder = QStringLiteral("apl");

// The section's slots as the file holds them (names and values, in file order); empty when it has none.
std::vector<std::pair<QString, QString>> SeededSlots(const QString& file) {
  std::vector<std::pair<QString, QString>> seeded;
  DWORD error = 0;
  const auto document = platform::profile::IniFileStore::Instance().Load(file, &error);
  QStringList keys;
  if (!document || !document->KeyNames(kHistorySection, &keys)) return seeded;
  for (const QString& key : keys) {
    QString value;
    document->FindValue(kHistorySection, key, &value);
    seeded.emplace_back(key, value);
  }
  return seeded;
}

bool HasSection(const QString& file) {
  DWORD error = 0;
  const auto document = platform::profile::IniFileStore::Instance().Load(file, &error);
  return document && document->HasSection(kHistorySection, false);
}

// Adds the slots to a file that lacks the section; the file keeps everything else. True when the file has
// the section afterwards or does not exist.
bool AddSlots(const QString& file, const std::vector<std::pair<QString, QString>>& seeded) {
  if (!QFileInfo(file).isFile() || HasSection(file)) return true;
  DWORD error = 0;
  const bool written = platform::profile::IniFileStore::Instance().Update(
      file, false,
      [&](platform::profile::IniDocument& document) {
        if (document.HasSection(kHistorySection, false)) return false;
        for (const auto& [key, value] : seeded) document.SetValue(kHistorySection, key, value);
        return true;
      },
      &error);
  if (!written) {
    TRACE(u"CDemoInstall, the history section was not added to %s (%lu)\n", CString(file),
          static_cast<unsigned long>(error));
  }
  return written;
}

}  // namespace

void CDemoInstall::AddHistorySection() const {
  const QString copyTemplate = DriveCFolder() + kTemplate;
  if (!QFileInfo(copyTemplate).isFile() || HasSection(copyTemplate)) return;
  const auto seeded = SeededSlots(m_demo + "/drive_c" + kTemplate);
  if (seeded.empty()) return;
  // The users' files first: the template gets the section only when they all have it, so that a file that
  // could not be written now is tried again at the next start.
  bool usersDone = true;
  const QDir applications(DriveCFolder() + "/kn/apl");
  for (const QString& application : applications.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QDir par(applications.filePath(application + "/par"));
    for (const QString& user : par.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (user.compare(kApplicationFolder, Qt::CaseInsensitive) == 0) continue;
      usersDone = AddSlots(par.filePath(user + "/Corvane.ini"), seeded) && usersDone;
    }
  }
  if (usersDone) AddSlots(copyTemplate, seeded);
}
