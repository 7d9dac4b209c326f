/*
 * Turns each reported error into a text entry, appends it to the log and cuts the oldest entries
 * once the file passes its limit. Report takes the mutex and calls Append, which writes the entry
 * and, if needed, calls Trim; TrimOffset finds the place to cut. The mutex must cover the whole
 * run, because an entry added by another process between reading the log and replacing it would be
 * lost.
 */
#include "view/DisplayErrorLog.h"

#include "services/MtxHandle.h"
#include "platform/fs/PathMap.h"

#include <QFile>

#include <cstdio>

namespace {

const char16_t kLogName[] = u"cverrors.txt";

// Line breaks in a reported text become the two characters "\n".
QByteArray OneLine(const CString& text) {
  QString line = text.qstr();
  // The pair goes first; otherwise "\r\n" would be replaced twice and one line break would show as
  // two.
  line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  line.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  return line.toUtf8();
}

// The range excludes the line feed. A time line can't match: 35 hyphens, a space, 19 characters, a
// space and 35 hyphens make 91, not 100.
bool IsSeparatorLine(const QByteArray& log, qint64 start, qint64 end) {
  if (end - start != CDisplayErrorLog::kSeparatorLength) return false;
  for (qint64 i = start; i < end; ++i) {
    if (log[static_cast<int>(i)] != '-') return false;
  }
  return true;
}

}  // namespace

CDisplayErrorLog::CDisplayErrorLog(const CString& tempFolder)
    : m_log(CString::Formatted(u"%s%s", tempFolder, CString(kLogName))),
      m_copy(CString::Formatted(u"%s~%s", tempFolder, CString(kLogName))) {}

BOOL CDisplayErrorLog::Report(CMtxHandle& mutexes, const Entry& entry, const QDateTime& now) {
  // Returns before the release, since the mutex wasn't obtained.
  if (!mutexes.CheckWriteErrorLogMutexUnLocked()) return FALSE;
  const BOOL written = Append(entry, now);
  mutexes.ReleaseWriteErrorLogMutex(TRUE);
  return written;
}

QByteArray CDisplayErrorLog::FormatEntry(const Entry& entry, const QDateTime& now) {
  const QByteArray dashes(35, '-');
  QByteArray text(kSeparatorLength, '-');
  text += '\n';
  if (now.isValid()) {
    text += dashes + ' ' + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + ' ' + dashes + '\n';
  }
  text += "severity=" + QByteArray::number(static_cast<qlonglong>(entry.severity)) + '\n';
  text += "code=" + QByteArray::number(static_cast<qlonglong>(entry.code)) + '\n';
  text += "why=" + OneLine(entry.why) + '\n';
  text += "where=" + OneLine(entry.where) + '\n';
  text += "msg=" + OneLine(entry.message) + '\n';
  return text;
}

BOOL CDisplayErrorLog::Append(const Entry& entry, const QDateTime& now) {
  const QString native = platform::fs::ToNative(m_log);
  if (native.isEmpty()) return FALSE;
  qint64 size = 0;
  {
    QFile log(native);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return FALSE;
    const QByteArray text = FormatEntry(entry, now);
    // A short write counts as failure, and the log isn't trimmed then.
    if (log.write(text) != text.size() || !log.flush()) return FALSE;
    size = log.size();
  }
  // The file is closed by now, so Trim can open and replace it. Its result is ignored because the
  // entry is already written; a log left too long is tried again at the next append.
  if (size > kMaxSize) Trim(native);
  return TRUE;
}

qint64 CDisplayErrorLog::TrimOffset(const QByteArray& log) {
  const qint64 size = log.size();
  if (size <= kMaxSize) return -1;
  // Stays -1 in a log without a separator, which is then left uncut.
  qint64 newest = -1;
  for (qint64 start = 0; start < size;) {
    qint64 end = log.indexOf('\n', static_cast<int>(start));
    if (end < 0) break;  // an unfinished last line is never a separator
    const qint64 next = end + 1;
    if (IsSeparatorLine(log, start, end)) {
      // Going from the oldest entry, the first fit keeps the most. With 1048700 bytes, a separator
      // ending before byte 101 leaves 1048599, too many; the next, ending before byte 401, leaves
      // 1048299, so 401 is returned.
      if (size - next <= kMaxSize) return next;
      newest = next;
    }
    start = next;
  }
  // Even the newest entry is larger than the limit: it alone is kept.
  return newest;
}

BOOL CDisplayErrorLog::Trim(const QString& nativeLog) {
  QByteArray content;
  {
    QFile log(nativeLog);
    if (!log.open(QIODevice::ReadOnly)) return FALSE;
    content = log.readAll();
  }
  const qint64 offset = TrimOffset(content);
  if (offset < 0) return FALSE;
  const QString nativeCopy = platform::fs::ToNative(m_copy);
  if (nativeCopy.isEmpty()) return FALSE;
  {
    // Written anew: a copy left by a replace that failed holds nothing the log does not still hold.
    QFile copy(nativeCopy);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) return FALSE;
    const QByteArray kept = content.mid(static_cast<int>(offset));
    // An incomplete copy is removed and never takes the place of the log.
    if (copy.write(kept) != kept.size() || !copy.flush()) {
      copy.close();
      QFile::remove(nativeCopy);
      return FALSE;
    }
  }
  // One rename replaces the log: the log is never missing, and a failed rename leaves it whole.
  if (std::rename(QFile::encodeName(nativeCopy).constData(), QFile::encodeName(nativeLog).constData()) != 0) {
    QFile::remove(nativeCopy);
    return FALSE;
  }
  return TRUE;
}
