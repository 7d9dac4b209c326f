#pragma once
// Icon files for tests: Windows icon files (".ico") holding one 32-bit picture per size, each a solid colour
// with a transparent one-pixel frame, written where a test wants them.
//
//   testenv::WriteIconFile(install.Native(u"C:\\kn\\sa_pax\\defaults\\icons\\Open.ico"), {16, 24, 32}, Qt::red);

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace testenv {

// A solid picture of side x side pixels whose outer pixels are transparent.
QImage SolidPicture(int width, int height, const QColor& colour);
// An icon file with one entry per size (square pictures); false when it cannot be written.
bool WriteIconFile(const QString& nativePath, const std::vector<int>& sizes, const QColor& colour);
// The same with the pictures given.
bool WriteIconFile(const QString& nativePath, const std::vector<QImage>& pictures);

}  // namespace testenv
