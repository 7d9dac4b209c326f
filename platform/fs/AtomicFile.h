#pragma once
// Whole-file writes that never leave a torn file: the data goes to a temporary file in the same folder, is
// flushed, and then replaces the original by rename. A reader sees either the old or the new content.

#include <QByteArray>
#include <QString>

namespace platform {
namespace fs {

// Writes `data` to the native path atomically; false (and the original untouched) on any failure.
bool WriteFileAtomic(const QString& nativePath, const QByteArray& data);

}  // namespace fs
}  // namespace platform
