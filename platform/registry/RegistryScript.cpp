/*
 * Expands, parses and then applies a registry script, strictly in that order. RunRegistryScript
 * has Replace fill in the given values, lets Reader turn the whole text into a tree of Root and
 * Entry, and only then walks that tree with Register or Unregister, so a syntax error is found
 * before the first registry call. Both walks carry a root key and a path that Join extends by one
 * name per level; keys are reached by that full path, not through a parent handle.
 */
#include "platform/registry/RegistryScript.h"

#include "platform/registry/Registry.h"

#include <memory>

namespace platform {
namespace registry {

namespace {

// Deepest nesting of braces: a root's block is level 1, so level 32 is still read and level 33
// makes the script malformed. This bounds the recursion of ReadEntries and, through the tree it
// builds, that of Register and Unregister.
constexpr int kMaxDepth = 32;

struct Value {
  bool present = false;
  // Selects the member that counts: `string` when true, `number` when false.
  bool text = true;
  CString string;
  DWORD number = 0;
};

struct Entry {
  bool isValue = false;  // "val name = ..."
  // Consulted by Unregister alone; Register treats the key like an unmarked one.
  bool noRemove = false;
  // Consulted by Register alone; on removal the key is deleted like an unmarked one.
  bool forceRemove = false;
  CString name;
  Value value;  // the default value of a key, or the named value
  std::vector<Entry> children;
};

struct Root {
  HKEY key;
  CString prefix;  // the path below the root that the script's root name stands for
  std::vector<Entry> entries;
};

// "%NAME%" replaced, "%%" a percent sign; false for a name without a value or a lone percent sign.
bool Replace(const CString& script, const ScriptReplacements& replacements, QString* out) {
  const QString& text = script.qstr();
  out->clear();
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out->append(text[i]);
      continue;
    }
    // The next percent sign closes the name. With X given as 1, "a%X%b" finds end = 3 and the name
    // "X", appends "1" and goes on at index 4, giving "a1b". "%%" has an empty name between its
    // signs.
    const int end = text.indexOf(u'%', i + 1);
    if (end < 0) return false;
    const QString name = text.mid(i + 1, end - i - 1);
    i = end;
    if (name.isEmpty()) {
      out->append(u'%');
      continue;
    }
    bool found = false;
    // The first pair that matches ignoring letter case wins. Its value is not scanned again, so a
    // percent sign inside it stays as it is.
    for (const auto& pair : replacements) {
      if (pair.first.qstr().compare(name, Qt::CaseInsensitive) != 0) continue;
      out->append(pair.second.qstr());
      found = true;
      break;
    }
    if (!found) return false;
  }
  return true;
}

class Reader {
 public:
  explicit Reader(const QString& text) : m_text(text) {}

  // An empty or blank script is valid and yields no roots. After a failure `roots` may hold what
  // was read before it, so the caller must drop the result.
  bool ReadScript(std::vector<Root>* roots) {
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return true;
      QString name;
      if (!ReadName(&name)) return false;
      Root root;
      if (!RootOf(name, &root) || !Expect(u'{') || !ReadEntries(&root.entries, 1)) return false;
      roots->push_back(std::move(root));
    }
  }

 private:
  // HKCR has no hive of its own: a key Foo under it becomes HKEY_LOCAL_MACHINE with the path
  // SOFTWARE\Classes\Foo, because the prefix is the parent path the walks start from.
  static bool RootOf(const QString& name, Root* root) {
    const QString upper = name.toUpper();
    if (upper == "HKCR" || upper == "HKEY_CLASSES_ROOT") {
      *root = Root{HKEY_LOCAL_MACHINE, CString(u"SOFTWARE\\Classes"), {}};
    } else if (upper == "HKLM" || upper == "HKEY_LOCAL_MACHINE") {
      *root = Root{HKEY_LOCAL_MACHINE, CString(), {}};
    } else if (upper == "HKCU" || upper == "HKEY_CURRENT_USER") {
      *root = Root{HKEY_CURRENT_USER, CString(), {}};
    } else {
      return false;
    }
    return true;
  }

  // Entries up to and with the closing brace.
  bool ReadEntries(std::vector<Entry>* entries, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return false;
      if (m_text[m_pos] == u'}') {
        ++m_pos;
        return true;
      }
      Entry entry;
      if (!ReadEntry(&entry, depth)) return false;
      entries->push_back(std::move(entry));
    }
  }

  bool ReadEntry(Entry* entry, int depth) {
    bool quoted = false;
    QString word;
    if (!ReadName(&word, &quoted)) return false;
    // Keywords count only without quotes, so a key that is really called val or NoRemove can be
    // written in quotes.
    if (!quoted && word.compare("val", Qt::CaseInsensitive) == 0) {
      entry->isValue = true;
      QString name;
      if (!ReadName(&name) || !Expect(u'=') || !ReadValue(&entry->value)) return false;
      entry->name = CString(name);
      return true;
    }
    if (!quoted && word.compare("NoRemove", Qt::CaseInsensitive) == 0) {
      entry->noRemove = true;
      if (!ReadName(&word)) return false;
    } else if (!quoted && word.compare("ForceRemove", Qt::CaseInsensitive) == 0) {
      entry->forceRemove = true;
      if (!ReadName(&word)) return false;
    }
    // An entry names exactly one key level. Deeper keys are written as nested blocks, which lets
    // each level carry its own flag and default value.
    if (word.isEmpty() || word.contains(u'\\')) return false;
    entry->name = CString(word);
    SkipBlanks();
    // The default value and the block are both optional, in this order. With neither, the position
    // stays at the next entry's first character.
    if (Peek(u'=')) {
      ++m_pos;
      if (!ReadValue(&entry->value)) return false;
      SkipBlanks();
    }
    if (Peek(u'{')) {
      ++m_pos;
      return ReadEntries(&entry->children, depth + 1);
    }
    return true;
  }

  bool ReadValue(Value* value) {
    QString kind;
    bool quoted = false;
    // The kind must be a bare s or d, while the data after it may be quoted.
    if (!ReadName(&kind, &quoted) || quoted) return false;
    QString data;
    if (!ReadName(&data)) return false;
    value->present = true;
    if (kind.compare("s", Qt::CaseInsensitive) == 0) {
      value->string = CString(data);
      return true;
    }
    if (kind.compare("d", Qt::CaseInsensitive) != 0) return false;
    bool ok = false;
    // Base 0 takes the C prefixes: 31 and 0x1F are the same number, and 010 is 8. Parsing in 64
    // bits lets 4294967296 be refused instead of wrapping to 0.
    const qulonglong number = data.toULongLong(&ok, 0);
    if (!ok || number > 0xFFFFFFFFull) return false;
    value->text = false;
    value->number = static_cast<DWORD>(number);
    return true;
  }

  // Reads one token after leading blanks. In quotes, a doubled quote yields one and reading goes
  // on, so 'it''s' gives it's, and '' is a valid empty name. A bare word stops in front of a
  // blank, brace, '=' or quote without consuming it, and must have at least one character.
  bool ReadName(QString* name, bool* quoted = nullptr) {
    SkipBlanks();
    if (AtEnd()) return false;
    if (quoted) *quoted = false;
    if (m_text[m_pos] == u'\'') {
      if (quoted) *quoted = true;
      ++m_pos;
      for (; m_pos < m_text.size(); ++m_pos) {
        if (m_text[m_pos] != u'\'') {
          name->append(m_text[m_pos]);
        } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
          name->append(u'\'');
          ++m_pos;
        } else {
          ++m_pos;
          return true;
        }
      }
      return false;  // no closing quote
    }
    const int start = m_pos;
    while (!AtEnd() && !m_text[m_pos].isSpace() && m_text[m_pos] != u'{' && m_text[m_pos] != u'}' &&
           m_text[m_pos] != u'=' && m_text[m_pos] != u'\'') {
      ++m_pos;
    }
    *name = m_text.mid(start, m_pos - start);
    return !name->isEmpty();
  }

  bool Expect(QChar c) {
    SkipBlanks();
    if (!Peek(c)) return false;
    ++m_pos;
    return true;
  }
  bool Peek(QChar c) const { return !AtEnd() && m_text[m_pos] == c; }
  void SkipBlanks() {
    while (!AtEnd() && m_text[m_pos].isSpace()) ++m_pos;
  }
  bool AtEnd() const { return m_pos >= m_text.size(); }

  // Held by reference: the string given to the constructor must outlive the reader.
  const QString& m_text;
  int m_pos = 0;
};

bool WriteValue(HKEY root, const CString& path, const CString& name, const Value& value) {
  return value.text ? WriteString(root, path, name, value.string) : WriteDword(root, path, name, value.number);
}

// A key that does not open counts as having nothing to delete, and a missing value as already
// deleted, so deleting a value twice succeeds.
bool DeleteValue(HKEY root, const CString& path, const CString& name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return true;
  const LONG result = RegDeleteValue(key, name);
  RegCloseKey(key);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

CString Join(const CString& parent, const CString& name) { return parent.IsEmpty() ? name : parent + u"\\" + name; }

// Applies the entries in script order and stops at the first failure. A value entry writes into
// `parent`, the key whose block it stands in.
bool Register(HKEY root, const CString& parent, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    if (entry.isValue) {
      if (!WriteValue(root, parent, entry.name, entry.value)) return false;
      continue;
    }
    const CString path = Join(parent, entry.name);
    // Must come before the key is created, or the new key would be deleted along with the old
    // content.
    if (entry.forceRemove && !platform::registry::DeleteTree(root, path)) return false;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creating the key explicitly makes it exist even when the script gives it neither values nor
    // subkeys. The handle is closed at once since later writes go by path.
    if (RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, &disposition) !=
        ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    if (entry.value.present && !WriteValue(root, path, CString(), entry.value)) return false;
    if (!Register(root, path, entry.children)) return false;
  }
  return true;
}

// Goes on after a failure, so as much as possible of this root is removed, and reports the failure
// at the end.
bool Unregister(HKEY root, const CString& parent, const std::vector<Entry>& entries) {
  bool ok = true;
  for (const Entry& entry : entries) {
    if (entry.isValue) {
      ok &= DeleteValue(root, parent, entry.name);
      continue;
    }
    const CString path = Join(parent, entry.name);
    // A kept key also keeps its default value; only the entries in its block are handled. For
    // other keys the children need no visit, because the whole tree below goes with them.
    if (entry.noRemove) {
      ok &= Unregister(root, path, entry.children);
    } else {
      ok &= platform::registry::DeleteTree(root, path);
    }
  }
  return ok;
}

}  // namespace

HRESULT RunRegistryScript(const CString& script, bool registerEntries, const ScriptReplacements& replacements) {
  QString text;
  if (!Replace(script, replacements, &text)) return E_INVALIDARG;
  std::vector<Root> roots;
  Reader reader(text);
  if (!reader.ReadScript(&roots)) return E_INVALIDARG;
  // A root that fails ends the run, so the roots after it are left untouched.
  for (const Root& root : roots) {
    const bool ok = registerEntries ? Register(root.key, root.prefix, root.entries)
                                    : Unregister(root.key, root.prefix, root.entries);
    if (!ok) return E_FAIL;
  }
  return S_OK;
}

}  // namespace registry
}  // namespace platform
