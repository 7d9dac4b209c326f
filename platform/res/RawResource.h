#pragma once
// Binary resources the program carries inside its own module, found by type name and numeric id (the
// way a component asks the module for, say, a "LAYOUT" resource 191). The data is registered once at
// start-up by generated code and never changes afterwards. Thread-safe.

#include "platform/core/Types.h"

#include <QByteArray>
#include <QString>

namespace platform::res {

// Registers (or replaces) the resource `type`/`id`; the type name is matched ignoring letter case.
void RegisterRawResource(const QString& type, UINT id, const QByteArray& data);
// True and *data filled when the resource exists.
bool FindRawResource(const QString& type, UINT id, QByteArray* data);

}  // namespace platform::res
