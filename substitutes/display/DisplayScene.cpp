/*
 * Derives the priority level from the zoom: with level 1 from 0.5 and level 2 from 2.0, scale 1.0
 * gives 1.
 */
#include "substitutes/display/DisplayScene.h"

long CDisplayScene::VisibilityPriority() const {
  long level = 0;
  const double scale = view.AbsoluteScaleFactor();
  for (const auto& entry : priorityResolution) {
    if (scale >= entry.second) level = std::max(level, entry.first);
  }
  return level;
}
