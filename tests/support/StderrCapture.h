#pragma once
// Collects what the process writes to standard error (where trace lines go) while it lives.
//
//   platform::SetTraceOn(true);
//   testenv::StderrCapture capture;
//   ...;
//   const QString text = capture.Text();   // stops capturing

#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace testenv {

class StderrCapture {
 public:
  StderrCapture() {
    m_file.open();
    std::fflush(stderr);
    m_saved = ::dup(2);
    ::dup2(m_file.handle(), 2);
  }
  ~StderrCapture() { Restore(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // What was written so far; capturing goes on (any thread may ask).
  QString Peek() const {
    QFile file(m_file.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QString Text() {
    Restore();
    m_file.seek(0);
    return QString::fromUtf8(m_file.readAll());
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
  }
  QTemporaryFile m_file;
  int m_saved = -1;
};

}  // namespace testenv
