#include "platform/trace/Trace.h"

#include "platform/core/ProcessInfo.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <vector>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<bool> g_traceOn{qEnvironmentVariableIsSet("CORVANE_TRACE")};
std::mutex g_traceLock;

// Whether a process traces this one (a debugger is attached). Plain system calls only: also safe in a
// child between fork and exec.
bool HasTracer() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  size_t length = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + length, sizeof buffer - 1 - length);
    if (n <= 0) break;
    length += static_cast<size_t>(n);
    if (length == sizeof buffer - 1) break;
  }
  ::close(fd);
  buffer[length] = '\0';
  const char* field = std::strstr(buffer, "\nTracerPid:");
  if (field == nullptr) return false;
  return std::strtol(field + std::strlen("\nTracerPid:"), nullptr, 10) != 0;
}

// The hidden values, as digests keyed with a key of this process: a look at the memory finds no text of
// them. A count, so that a trace line of a process without hidden values pays nothing. Never destroyed: a
// static object's destructor may still trace at exit.
std::mutex g_hiddenLock;
std::vector<QByteArray>& g_hidden = *new std::vector<QByteArray>;
std::atomic<std::size_t> g_hiddenCount{0};

QByteArray Digest(const QString& value) {
  static const QByteArray& key = *new QByteArray([] {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words);
  }());
  return QMessageAuthenticationCode::hash(value.toCaseFolded().toUtf8(), key, QCryptographicHash::Sha256);
}

bool IsHidden(const QString& value) {
  if (value.isEmpty()) return false;
  const QByteArray digest = Digest(value);
  std::lock_guard<std::mutex> lock(g_hiddenLock);
  return std::find(g_hidden.begin(), g_hidden.end(), digest) != g_hidden.end();
}

int FileNameStart(const QString& text) {
  return static_cast<int>(std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'))) + 1;
}

}  // namespace

void HideInTrace(const QString& value) {
  if (value.isEmpty()) return;
  // A path is traced in other forms too (without its drive, resolved in another folder): its file name is
  // hidden with it.
  const int name = FileNameStart(value);
  if (name > 0 && name < value.size()) HideInTrace(value.mid(name));
  const QByteArray digest = Digest(value);
  std::lock_guard<std::mutex> lock(g_hiddenLock);
  if (std::find(g_hidden.begin(), g_hidden.end(), digest) != g_hidden.end()) return;
  g_hidden.push_back(digest);
  g_hiddenCount.store(g_hidden.size());
}

QString TracedText(const QString& text) {
  if (g_hiddenCount.load() == 0 || text.isEmpty()) return text;
  const QString hidden = QStringLiteral("<hidden>");
  // A value, or a path whose file name is one, with what the text adds after it or not at all.
  const auto masked = [&hidden](const QString& value) {
    if (IsHidden(value)) return hidden;
    const int name = FileNameStart(value);
    if (name > 0 && IsHidden(value.mid(name))) return value.left(name) + hidden;
    return value;
  };
  const QString whole = text.trimmed();
  QString shown = masked(whole);
  if (shown != whole) return shown;
  const int blank = whole.indexOf(u' ');
  if (blank <= 0) return text;
  // A request text: a first word and the rest (a list keyword and its preconfiguration; a display and its
  // zoom rectangle).
  if (IsHidden(whole.mid(blank + 1).trimmed())) return whole.left(blank + 1) + hidden;
  const QString first = whole.left(blank);
  shown = masked(first);
  return shown != first ? shown + whole.mid(blank) : text;
}

void ForgetHiddenTraceValues() {
  std::lock_guard<std::mutex> lock(g_hiddenLock);
  g_hidden.clear();
  g_hiddenCount.store(0);
}

text::FormatArg TracedArgument(text::FormatArg argument) {
  if (argument.kind == text::FormatArg::Text) argument.s = TracedText(argument.s);
  return argument;
}

bool IsTraceOn() { return g_traceOn.load(std::memory_order_relaxed); }
void SetTraceOn(bool on) { g_traceOn.store(on, std::memory_order_relaxed); }

void OutputDebugText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::lock_guard<std::mutex> lock(g_traceLock);
  std::fprintf(stderr, "[%d] %s", static_cast<int>(platform::OwnProcessId()), utf8.constData());
  if (!utf8.endsWith('\n')) std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool IsDebuggerOutputRead() {
  // The tracer first: it needs no lock of the environment.
  return HasTracer() || IsTraceOn() || qEnvironmentVariableIsSet("CORVANE_TRACE");
}

void OutputDebuggerText(const QString& text) {
  if (IsDebuggerOutputRead()) OutputDebugText(text);
}

}  // namespace platform
