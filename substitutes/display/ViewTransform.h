#pragma once
// CViewTransform: which part of the world a display control shows. Holds the world point at the view's
// anchor pixel and the absolute scale (pixels per world unit), and converts between the coordinate
// systems of the control:
//   100  client pixels, origin top left, y down;
//   112  control pixels with y up: x as in 100, y mirrored about the anchor pixel, so the anchor (the
//        centre pixel ((w-1)/2, (h-1)/2)) has the same numbers in 100 and 112;
//   119  world coordinates, y up.
// The current scale factor is the zoom relative to the whole display (1.0 after a reset); the absolute
// factor is the initial factor times the current one and is kept within fixed limits. UI thread only.

#include <QPointF>
#include <QRect>
#include <QSize>

class CViewTransform {
 public:
  enum System { Client = 100, Pixel = 112, World = 119 };
  static bool IsKnownSystem(long system) { return system == Client || system == Pixel || system == World; }

  // Largest zoom (pixels per world unit).
  static constexpr double kMaxAbsoluteScale = 64.0;

  // Keeps the centre and the absolute scale, except while the view shows the whole display as the last
  // reset left it (no zoom or pan since): then the whole display is fitted to the new size. A display loaded
  // before its window was laid out is so shown whole once the window has its size.
  void SetClientSize(const QSize& size);
  QSize ClientSize() const { return m_size; }
  // Shows `home` (world, lower-left/upper-right corners) whole; current factor 1.0.
  void Reset(const QRect& home);
  void ZoomToArea(double x1, double y1, double x2, double y2);  // world
  void SetCurrentScaleFactor(double factor);                    // clamped; keeps the centre
  void CenterOn(const QPointF& world) {
    m_center = world;
    m_atHome = false;
  }
  void PanByPixels(double dx, double dy);                       // moves the visible centre by (-dx, +dy) pixels

  double CurrentScaleFactor() const { return m_current; }
  double InitialScaleFactor() const { return m_initial; }
  double AbsoluteScaleFactor() const { return m_initial * m_current; }
  QPointF Center() const { return m_center; }
  QRect Home() const { return m_home; }

  // Converts a point; false for an unknown system.
  bool Transform(double x, double y, long from, double* outX, double* outY, long to) const;
  QPointF WorldToClient(const QPointF& world) const;
  QPointF ClientToWorld(const QPointF& client) const;
  // The world rectangle the client area shows (x1 < x2, y1 < y2).
  void VisibleWorld(double* x1, double* y1, double* x2, double* y2) const;

 private:
  double MinAbsoluteScale() const;
  double AnchorX() const { return m_size.width() > 0 ? (m_size.width() - 1) / 2 : 0; }
  double AnchorY() const { return m_size.height() > 0 ? (m_size.height() - 1) / 2 : 0; }
  double ClampCurrent(double factor) const;
  void FitHome();

  QSize m_size{1, 1};
  QRect m_home{QPoint(-16384, -16384), QPoint(16383, 16383)};
  QPointF m_center;
  double m_initial = 1.0;
  double m_current = 1.0;
  bool m_atHome = false;  // the view shows the whole display as Reset left it
};
