#include "platform/ipc/WindowDirectory.h"

#include "platform/core/Handles.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/SessionFiles.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace platform::ipc {
namespace {

const QByteArray kStartTag = "started\t";
// A hidden window's line ends with this field (titles are escaped, so they hold no tab).
const QByteArray kHiddenField = "\thidden";

bool IsFileOfLiveProcess(std::uint32_t pid, const QByteArray& firstLine) {
  if (!firstLine.startsWith(kStartTag)) return false;
  const unsigned long long started = WindowDirectory::ProcessStartTime(pid);
  return started != 0 && firstLine.mid(kStartTag.size()).trimmed().toULongLong() == started;
}

void ReadEntries(std::uint32_t pid, const QList<QByteArray>& lines, std::vector<WindowDirectory::Entry>& out) {
  for (int i = 1; i < lines.size(); ++i) {
    const int tab = lines[i].indexOf('\t');
    if (tab <= 0) continue;
    bool ok = false;
    const std::uint32_t value = lines[i].left(tab).toUInt(&ok);
    HWND hwnd = platform::HandleFromValue(value);
    if (!ok || platform::HandleProcess(hwnd) != pid) continue;
    QByteArray rest = lines[i].mid(tab + 1);
    const bool hidden = rest.endsWith(kHiddenField);
    if (hidden) rest.chop(kHiddenField.size());
    const QString title = MessageNameRegistry::UnescapeName(QString::fromUtf8(rest));
    out.push_back({hwnd, pid, CString(title), !hidden});
  }
}

}  // namespace

bool WindowDirectory::PublishStates(const std::vector<Published>& windows) {
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  const QString file = SessionFiles::WindowsFile(pid);
  if (windows.empty()) return QFile::remove(file) || !QFile::exists(file);
  QByteArray data = kStartTag + QByteArray::number(ProcessStartTime(pid)) + '\n';
  for (const Published& w : windows) {
    data += QByteArray::number(platform::HandleValue(w.hwnd)) + '\t' +
            MessageNameRegistry::EscapeName(w.title.qstr()).toUtf8() + (w.visible ? QByteArray() : kHiddenField) + '\n';
  }
  return platform::fs::WriteFileAtomic(file, data);
}

bool WindowDirectory::Publish(const std::vector<std::pair<HWND__*, CString>>& windowsAndTitles) {
  std::vector<Published> windows;
  for (const auto& [hwnd, title] : windowsAndTitles) windows.push_back({hwnd, title, true});
  return PublishStates(windows);
}

std::vector<WindowDirectory::Entry> WindowDirectory::List() {
  std::vector<Entry> result;
  const QString windows = SessionFiles::WindowsFolder();
  if (windows.isEmpty()) return result;
  const QDir folder(windows);
  for (const QString& name : folder.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
    const std::uint32_t pid = SessionFiles::PidOfFileName(name);
    if (pid == 0) continue;
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (!IsFileOfLiveProcess(pid, lines.value(0))) {
      file.close();
      if (!SessionFiles::ProcessExists(pid)) SessionFiles::RemoveLeftovers(pid);
      continue;
    }
    ReadEntries(pid, lines, result);
  }
  return result;
}

unsigned long long WindowDirectory::ProcessStartTime(std::uint32_t pid) { return platform::ProcessStartTime(pid); }

}  // namespace platform::ipc
