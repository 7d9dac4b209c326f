// The files the workplace processes of a session share, of any content: the instance handler's records (read
// through every member of the handler that reads them) and a process's file of the window directory (listed
// and looked up). What a process writes there reads back: a window name registered, a hand-over nobody took
// withdrawn, a notice and published window titles.
// Input: the records file, the window file's lines after its first two (which name this process), then texts
// (UTF-8), separated by 0xFF bytes (which neither file nor UTF-8 holds). A records piece that begins with 0xFE
// puts something else at the records' name, chosen by its next byte: a FIFO, a link to /dev/zero, a link to a
// file elsewhere that holds the rest of the piece, or a folder. None is waited on or followed: the handler reads
// no records from it, and a change puts records of its own there, never into the file a link names. A window line whose handle names no
// process (a number below 1024, a window's slot alone) is given this process's handle of that slot: the
// reader lists only windows of the file's own process, whose number the input cannot know.
#include "FuzzSupport.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"
#include "platform/core/Handles.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/sync/WaitBound.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QFile>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::com::TryInvokeByName;
using basesys::TextArray;
using basesys::TextsOf;
using platform::ipc::WindowDirectory;

COleDispatchDriver* handler = nullptr;

// Inputs whose records the handler read as records (not empty), and whose window lines listed a window.
fuzz::Reach reachedRecords("records");
fuzz::Reach reachedWindows("windows");
// Inputs that put something other than a regular file at the records' name.
fuzz::Reach reachedOtherThanRecords("other than records");

// Text answers, freed when done.
struct Answers {
  BSTR texts[6] = {};
  ~Answers() {
    for (BSTR text : texts) SysFreeString(text);
  }
};

void ReadRecords(const QString& name) {
  if (!CInstanceRecords::Read().isEmpty()) reachedRecords();
  IDispatch* h = handler->m_lpDispatch;
  LONG number = 0;
  TryInvokeByName(h, u"GetReceiverWindow", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &number);
  TryInvokeByName(h, u"GetHandOverMessage", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &number);
  TryInvokeByName(h, u"InstanceCount", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &number);
  TryInvokeByName(h, u"LoginOnceState", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &number);
  Answers answers;
  TryInvokeByName(h, u"SessionUser", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &answers.texts[0],
                  &answers.texts[1]);
  TryInvokeByName(h, u"GetHandOverText", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answers.texts[2]);
  COleVariant value;
  short found = 0;
  {
    // No window runs here to answer the look-up's ask (files planted in the numbers folder are held by
    // nobody): it does not wait for one.
    const platform::WaitBound noWait(0);
    TryInvokeByName(h, u"LookUpWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                    VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, CString(name), &number, static_cast<VARIANT*>(&value),
                    &found);
  }
  TryInvokeByName(h, u"WindowsOfAllInstances", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT,
                  static_cast<VARIANT*>(&value));
  for (LONG key : {LONG{1}, LONG{-1}, LONG{4242}}) {
    TryInvokeByName(h, u"ReadNotice", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PVARIANT, key,
                    static_cast<VARIANT*>(&value));
    Answers session;
    BSTR* t = session.texts;
    TryInvokeByName(h, u"GetSessionInfoWithRole", DISPATCH_METHOD, VT_EMPTY, nullptr,
                    VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, key, &t[0], &t[1], &t[2], &t[3],
                    &t[4], &t[5]);
  }
}

// A window name registered and handed over to, and a notice published, read back from the changed records.
void ChangeRecords(const QString& name, const QStringList& texts) {
  IDispatch* h = handler->m_lpDispatch;
  if (!name.trimmed().isEmpty() && !name.contains(QChar(0))) {
    const LONG id = 4242;
    if (SUCCEEDED(TryInvokeByName(h, u"RegisterWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                  VTS_BSTR VTS_I4 VTS_VARIANT, CString(name), id,
                                  static_cast<const VARIANT&>(COleVariant())))) {
      LONG owner = -1;
      COleVariant value;
      short found = 0;
      TryInvokeByName(h, u"LookUpWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                      VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, CString(name), &owner, static_cast<VARIANT*>(&value),
                      &found);
      if (owner != id || !found) __builtin_trap();
      // This process is the owner and reads no notice: with no time to wait for its answer, the hand-over is
      // queued, not taken, and withdrawn again.
      HRESULT handed = S_OK;
      {
        const platform::WaitBound noWait(0);
        handed = TryInvokeByName(h, u"HandOverToWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                 VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, CString(name), id,
                                 static_cast<const VARIANT&>(TextArray(texts)), FALSE);
      }
      if (handed != basesys::instance::kWindowNameNotTaken) __builtin_trap();
      COleVariant handedOver;
      TryInvokeByName(h, u"TakeWindowNameHandOvers", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4 VTS_PVARIANT,
                      CString(name), id, static_cast<VARIANT*>(&handedOver));
      if (handedOver.vt != (VT_ARRAY | VT_VARIANT) || !basesys::VariantsOf(handedOver).empty()) __builtin_trap();
    }
  }
  QStringList notice{QStringLiteral("77")};
  notice << texts;
  if (FAILED(TryInvokeByName(h, u"PublishNotice", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT,
                             u"FuzzNotice", static_cast<const VARIANT&>(TextArray(notice))))) {
    return;  // records that cannot be written (the file is a folder's name, say) take no notice
  }
  COleVariant read;
  if (FAILED(TryInvokeByName(h, u"ReadNotice", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PVARIANT, LONG{77},
                             static_cast<VARIANT*>(&read))) ||
      TextsOf(read) != texts) {
    __builtin_trap();
  }
}

// A window line with its handle made this process's when it names a slot alone.
QByteArray OwnWindowLine(const QByteArray& line, std::uint32_t pid) {
  const qsizetype tab = line.indexOf('\t');
  bool ok = false;
  const std::uint32_t slot = line.left(tab).toUInt(&ok);
  if (tab <= 0 || !ok || platform::HandleProcess(platform::HandleFromValue(slot)) != 0) return line;
  return QByteArray::number(platform::HandleValue(platform::MakeHandle(pid, slot))) + line.mid(tab);
}

// This process's window file: its lines as given, under the lines that name this process's start and mark.
void ReadWindowFile(const QByteArray& lines) {
  const std::uint32_t pid = platform::ipc::ProcessNumber::Own();
  QByteArray data = "started\t" + QByteArray::number(WindowDirectory::ProcessStartTime(platform::OwnProcessId())) +
                    "\nlife\t" + platform::ipc::ProcessNumber::OwnMark().toLatin1() + '\n';
  for (const QByteArray& line : lines.split('\n')) data += OwnWindowLine(line, pid) + '\n';
  data.chop(1);
  if (!platform::fs::WriteFileAtomic(platform::ipc::SessionFiles::WindowsFile(pid), data,
                                     platform::fs::Durability::Session)) {
    return;
  }
  for (const WindowDirectory::Entry& entry : WindowDirectory::List()) {
    if (platform::HandleProcess(entry.hwnd) != entry.pid) __builtin_trap();
    if (entry.pid != pid) continue;
    reachedWindows();
    WindowDirectory::Entry found{};
    if (!WindowDirectory::Find(entry.hwnd, &found)) __builtin_trap();
  }
}

// Titles published read back as they were published.
void PublishTitles(const QStringList& titles) {
  const std::uint32_t pid = platform::ipc::ProcessNumber::Own();
  std::vector<WindowDirectory::Published> windows;
  for (int i = 0; i < titles.size(); ++i) {
    windows.push_back({platform::MakeHandle(pid, static_cast<std::uint32_t>(i + 1)), CString(titles[i]), i % 2 == 0});
  }
  // A list published before would not be written again over the file given above.
  WindowDirectory::PublishStates({});
  if (!WindowDirectory::PublishStates(windows)) return;
  std::vector<WindowDirectory::Entry> listed;
  for (const WindowDirectory::Entry& entry : WindowDirectory::List()) {
    if (entry.pid == pid) listed.push_back(entry);
  }
  if (listed.size() != windows.size()) __builtin_trap();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (listed[i].hwnd != windows[i].hwnd || listed[i].title != windows[i].title ||
        listed[i].visible != windows[i].visible) {
      __builtin_trap();
    }
  }
}

// Something other than this user's regular file at the records' name (the first byte chooses): read as no
// records, and replaced by the first change, which leaves what a link names as it was.
void PutOtherThanRecords(char form, const QByteArray& elsewhereText, const QString& name, const QStringList& texts) {
  const QByteArray path = QFile::encodeName(CInstanceRecords::FilePath());
  const QByteArray elsewhere = path + ".elsewhere";
  ::unlink(path.constData());
  ::rmdir(path.constData());
  if (!platform::fs::WriteFileAtomic(QFile::decodeName(elsewhere), elsewhereText, platform::fs::Durability::Session))
    return;
  bool made = false;
  switch (static_cast<unsigned char>(form) % 4) {
    case 0: made = ::mkfifo(path.constData(), 0600) == 0; break;
    case 1: made = ::symlink("/dev/zero", path.constData()) == 0; break;
    case 2: made = ::symlink(elsewhere.constData(), path.constData()) == 0; break;
    default: made = ::mkdir(path.constData(), 0700) == 0; break;
  }
  if (!made) return;
  reachedOtherThanRecords();
  bool damaged = false;
  if (!CInstanceRecords::Read(&damaged).isEmpty() || !damaged) __builtin_trap();
  ReadRecords(name);
  ChangeRecords(name, texts);
  struct stat st;
  const bool folder = static_cast<unsigned char>(form) % 4 == 3;
  if (!folder && (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))) __builtin_trap();
  QFile kept(QFile::decodeName(elsewhere));
  if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != elsewhereText) __builtin_trap();
  ::rmdir(path.constData());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  RegisterBaseSystemFactories();
  handler = new COleDispatchDriver();
  if (!handler->CreateDispatch(basesys::InstanceHandlerClsid())) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  // The handler's record of calls grows up to its bound: emptied for each input, so that an input is read
  // alike whatever ran before it and the run's leak check does not take that growth for a leak.
  TryInvokeByName(handler->m_lpDispatch, u"ClearCallLog", DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  const QList<QByteArray> pieces = fuzz::Bytes(data, size).split('\xff');
  QStringList texts;
  for (int i = 2; i < pieces.size(); ++i) texts << QString::fromUtf8(pieces[i]);
  const QString name = texts.value(0);

  const QByteArray& records = pieces.value(0);
  if (records.startsWith('\xfe') && records.size() > 1) {
    PutOtherThanRecords(records.at(1), records.mid(2), name, texts);
  } else if (platform::fs::WriteFileAtomic(CInstanceRecords::FilePath(), records, platform::fs::Durability::Session)) {
    ReadRecords(name);
    ChangeRecords(name, texts);
  }
  ReadWindowFile(pieces.value(1));
  PublishTitles(texts);
  return 0;
}
