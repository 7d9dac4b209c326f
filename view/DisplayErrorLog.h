#pragma once
// CDisplayErrorLog: the error log of the process display control, "cverrors.txt" in the workplace's
// temporary folder, shared by every workplace process of the machine. Each report of the control becomes
// one entry of seven lines: a separator of 100 hyphens, the local time between two runs of 35 hyphens,
// "severity=", "code=", "why=", "where=" and "msg=". A line break inside a reported text is written as the
// two characters "\n", so an entry always has its seven lines and no text can forge a separator.
//
// The log stays small: when an append takes it beyond 1 MiB, the oldest entries are dropped at an entry
// boundary. What is kept is written to "~cverrors.txt" and then replaces the log in one rename, so a
// reader sees either the old log or the trimmed one and nothing is lost when the replace fails. The kept
// part starts after the first separator that leaves at most 1 MiB behind it; when even the newest entry is
// larger, the newest entry alone is kept.
//
// Report takes the named mutex "mtxWriteErrorLog" around the whole append and trim; every process that
// writes the log must do the same. Files are UTF-8 with "\n" line ends.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <QByteArray>
#include <QDateTime>

class CMtxHandle;

class CDisplayErrorLog {
 public:
  static constexpr qint64 kMaxSize = 1048576;
  static constexpr int kSeparatorLength = 100;

  // One report of the control (its component-error event).
  struct Entry {
    CString message;
    LONG severity = 0;
    LONG code = 0;
    CString why;
    CString where;
  };

  // `tempFolder`: the program path of the temporary folder, with its trailing backslash.
  explicit CDisplayErrorLog(const CString& tempFolder);

  CString LogFile() const { return m_log; }
  CString CopyFile() const { return m_copy; }

  // Under "mtxWriteErrorLog" (waited for as `mutexes` says): appends the entry and trims the log. The mutex
  // is given back only when it was obtained; without it the entry is dropped. FALSE when the entry was not
  // written.
  BOOL Report(CMtxHandle& mutexes, const Entry& entry, const QDateTime& now = QDateTime::currentDateTime());

  // Appends and trims; the caller holds the mutex. FALSE when the log cannot be written.
  BOOL Append(const Entry& entry, const QDateTime& now);

  // The entry's text; the time line is left out for an invalid time.
  static QByteArray FormatEntry(const Entry& entry, const QDateTime& now);
  // Where the kept part of `log` starts (the byte after its separator line); -1 when nothing is to be cut.
  static qint64 TrimOffset(const QByteArray& log);

 private:
  BOOL Trim(const QString& nativeLog);

  CString m_log;
  CString m_copy;
};
