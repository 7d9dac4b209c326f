/*
 * Finds the curve by scanning every pixel and growing a rectangle around those near its colour.
 */
#include "ChartPixels.h"

#include "substitutes/lists/LineChart.h"

#include <cstdlib>

namespace testenv {

QRect CurveBounds(const QImage& image) {
  QRect bounds;
  const QColor curve = CLineChart::CurveColour();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each channel may be off by up to 39: a red of 100 matches 61 to 139.
      if (std::abs(c.red() - curve.red()) < 40 && std::abs(c.green() - curve.green()) < 40 &&
          std::abs(c.blue() - curve.blue()) < 40)
        bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

}  // namespace testenv
