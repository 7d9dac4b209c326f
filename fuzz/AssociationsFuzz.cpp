// The simulated machine's associations file of any content: every look-up of the kinds and verbs the
// workplace asks for, and the program a document of each kind would open with (no program is started). A
// command found is a value of the file.
#include "FuzzSupport.h"
#include "platform/shell/Associations.h"
#include "platform/shell/Shell.h"

#include <vector>

namespace {

// Kinds and documents of each kind on drive C:.
const char16_t* const kKinds[] = {u".pdf", u".txt", u".kepl", u".v", u"folder"};
const char16_t* const kDocuments[] = {u"C:\\docs\\a.pdf", u"C:\\docs\\b.txt", u"C:\\docs\\c.kepl", u"C:\\docs"};
const char16_t* const kVerbs[] = {u"", u"open", u"print", u"OPEN", u"edit"};

// The key of the input's first line that has one, so that look-ups find entries the fuzzer made.
CString FirstKey(const QString& file) {
  for (const QString& line : file.split(u'\n')) {
    const int equals = static_cast<int>(line.indexOf(u'='));
    if (equals > 0) return CString(line.left(equals).trimmed());
  }
  return CString();
}

// Inputs where a look-up found a command in the file.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  const QString docs = platform::fs::ToNative(CString(u"C:\\docs"));
  QDir().mkpath(docs);
  for (const char* name : {"a.pdf", "b.txt", "c.kepl"}) fuzz::WriteFile(docs + "/" + name, "document");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QByteArray bytes = fuzz::Bytes(data, size);
  if (!fuzz::WriteFile(platform::MachineFolder() + "/associations", bytes)) return 0;
  const QString file = QString::fromUtf8(bytes);
  std::vector<CString> keys(std::begin(kKinds), std::end(kKinds));
  keys.push_back(FirstKey(file));
  for (const CString& key : keys) {
    for (const char16_t* verb : kVerbs) {
      const CString command = platform::shell::Associations::Lookup(key, verb);
      if (command.IsEmpty()) continue;
      if (!file.contains(command.qstr())) __builtin_trap();
      reached();
    }
  }
  for (const char16_t* document : kDocuments) {
    char16_t program[MAX_PATH + 1];
    program[MAX_PATH] = u'x';
    const HINSTANCE code = FindExecutable(document, nullptr, program);
    if (program[MAX_PATH] != u'x') __builtin_trap();
    if (reinterpret_cast<std::intptr_t>(code) > 32 && program[0] == 0) __builtin_trap();
  }
  return 0;
}
