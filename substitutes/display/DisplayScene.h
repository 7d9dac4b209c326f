#pragma once
// CDisplayScene: what a display control and the automation objects of its object model share — the
// loaded display, the view transform, the colour table and the control's redraw request. The control owns
// it through a shared pointer; objects handed out keep it alive, and once the control is gone (Detach)
// their changes no longer reach a window. UI thread only.

#include "substitutes/display/ColorTable.h"
#include "substitutes/display/DisplayDocument.h"
#include "substitutes/display/ViewTransform.h"

#include <functional>
#include <map>

class CDisplayScene {
 public:
  std::shared_ptr<CDisplayDocument> document;  // null while no display is loaded
  CViewTransform view;
  CColorTable colors;
  std::map<long, double> priorityResolution;    // level -> smallest absolute scale at which it shows
  bool windowActive = true;

  // Asks the control to redraw (nothing once detached).
  void Repaint() const {
    if (m_repaint) m_repaint();
  }
  void SetRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
  void Detach() { m_repaint = nullptr; }

  // The control's visibility priority: the highest level whose resolution the current zoom reaches
  // (0 when none does or none is set).
  long VisibilityPriority() const;

 private:
  std::function<void()> m_repaint;
};
