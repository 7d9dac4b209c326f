#pragma once
// One root of the simulated machine's registry (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER) as a tree of keys
// with named values, and its file (format in docs/registry-format.md).
//
// Key and value names match ignoring letter case and keep the spelling they were created with. Reading a
// hive takes one whole version of its file (kept in the process while the file keeps its stamp); Update()
// changes it under an exclusive lock shared by every process of the machine and replaces the file
// atomically, so concurrent writers lose nothing. Thread-safe (a hive object itself is a value; share it
// only as const).

#include "platform/core/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
namespace registry {

class RegistryHive {
 public:
  struct Value {
    QString name;
    DWORD type = 0;  // REG_SZ or REG_DWORD
    QString text;
    DWORD number = 0;
  };
  struct Key {
    QString name;
    std::vector<Value> values;
    std::vector<Key> subkeys;

    Key* Subkey(const QString& name);
    const Key* Subkey(const QString& name) const;
    const Value* FindValue(const QString& name) const;
    void SetValue(const Value& value);
    bool RemoveValue(const QString& name);
  };

  // The components of a key path ("SOFTWARE\Kelvane"); empty components are dropped.
  static QStringList SplitPath(const QString& path);

  // Reads the hive stored in a file; a missing or unreadable file is an empty hive.
  static RegistryHive Read(const QString& file);
  // The same, shared: what was read of a file is kept and read again only when the file has changed.
  static std::shared_ptr<const RegistryHive> Current(const QString& file);
  // Runs `change` on the current hive under the machine-wide registry lock and stores the result when it
  // returns true. False when the hive cannot be locked or written, or its file is damaged.
  static bool Update(const QString& file, const std::function<bool(RegistryHive&)>& change);

  // While it lives, this thread's changes to the hive files of one folder are gathered under a single hold
  // of the registry lock, and each changed file is replaced once, when the batch is stored (a start
  // registers its objects with a dozen changes, each of which would otherwise rewrite and sync the file).
  // Reads on this thread see the gathered changes; other processes see them once they are stored, and
  // wait for the lock meanwhile. A batch begun while another lives on the thread gathers nothing.
  class Batch {
   public:
    explicit Batch(const QString& folder);
    ~Batch();  // stores what is left
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Writes the changed hives now and lets go of the lock; false when one of them could not be written
    // (its changes are lost, as an Update() that cannot write loses them) or the lock was not to be had.
    bool Store();

    struct State;  // the batch's own

   private:
    std::unique_ptr<State> m_state;
  };

  // False (and an empty hive) when the text is not a hive file of a version we know.
  static bool Parse(const QByteArray& json, RegistryHive* hive);
  QByteArray ToJson() const;

  Key& root() { return m_root; }
  const Key& root() const { return m_root; }
  const Key* Find(const QStringList& path) const;
  Key* Find(const QStringList& path);
  // Creates the missing keys of the path; *created tells whether the last one was new.
  Key* Create(const QStringList& path, bool* created);
  // Removes the key; false when it is absent.
  bool Remove(const QStringList& path);

 private:
  Key m_root;
};

}  // namespace registry
}  // namespace platform
