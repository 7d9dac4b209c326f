#pragma once
// What a picture of the trend and report controls' line chart shows, for tests that look at one.

#include <QImage>
#include <QRect>

namespace testenv {

// The smallest rectangle that holds every pixel of the curve's colour (faint antialiased edges left out);
// empty when the picture has none.
QRect CurveBounds(const QImage& image);

}  // namespace testenv
