#pragma once
// The simulated machine's file associations: which program opens a document of a kind, per verb. Read from
// the file "associations" in the machine folder at every look-up (it is small, and the machine's
// configuration may change while the program runs); the format is in docs/associations.md. Thread-safe.

#include "platform/text/String.h"

namespace platform {
namespace shell {

class Associations {
 public:
  // The command text for documents of the kind `key` (an extension with its dot, such as ".pdf", or
  // "folder") and the verb (empty means "open"); keys and verbs ignore letter case. Empty when none.
  static CString Lookup(const CString& key, const CString& verb);
};

}  // namespace shell
}  // namespace platform
