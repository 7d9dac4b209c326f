#pragma once
// Small file helpers shared by tests: files as signals between a test and its helper children, and file
// content in the encodings the tests write.

#include <QByteArray>
#include <QString>

#include <functional>

namespace testenv {

// Runs the event loop until done() holds; false if boundMs passed first.
bool WaitFor(const std::function<bool()>& done, int boundMs);
// Waits (without running the event loop) until path exists; false if boundMs passed first.
bool WaitForFile(const QString& path, int boundMs);
// How many lock requests wait in the kernel for a file or folder: the blocked entries "->" that
// /proc/locks lists for its inode. Lets a test line waiters up one after the other. -1 when unknown.
int QueuedInKernel(const QString& path);
// Waits (without running the event loop, so any thread may) until the kernel lists a request blocked on a
// lock of path's file (/proc/locks): the waiter has begun to wait. False if boundMs passed first.
bool WaitForLockWaiter(const QString& path, int boundMs);
// The UTF-8 content of path, empty when it cannot be read.
QString ReadTextFile(const QString& path);
// Writes text as UTF-8 through a temporary file, so a reader polling for path never sees it half written.
void WriteTextFileAtomic(const QString& path, const QString& text);
// text as UTF-16LE with its byte-order mark.
QByteArray Utf16LeWithBom(const QString& text);

}  // namespace testenv
