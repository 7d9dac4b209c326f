/*
 * Maps between world and client coordinates with a centre point and a scale, the product of
 * m_initial and m_current. Reset and FitHome set m_initial from the home area; zooming changes
 * m_current, within the limits of ClampCurrent. m_atHome records that nobody has zoomed or panned
 * since the reset, and only then does a new window size refit the display.
 */
#include "substitutes/display/ViewTransform.h"

#include <algorithm>
#include <cmath>

void CViewTransform::SetClientSize(const QSize& size) {
  // At least one pixel each way, so that the scales derived from the size stay above zero.
  m_size = QSize(std::max(1, size.width()), std::max(1, size.height()));
  if (m_atHome) FitHome();
}

void CViewTransform::Reset(const QRect& home) {
  m_home = home;
  m_current = 1.0;
  m_center = QPointF((home.left() + home.right()) / 2.0, (home.top() + home.bottom()) / 2.0);
  m_atHome = true;
  FitHome();
}

void CViewTransform::FitHome() {
  const QRect& home = m_home;
  // The distance between the corners; QRect::width() would be one more. The default home gives
  // 32767.
  const double width = std::max(1, home.right() - home.left());
  const double height = std::max(1, home.bottom() - home.top());
  // The home centre sits at the anchor pixel, which lies half a pixel left of and above the middle: fit the
  // smaller half on each axis so that the whole home area shows.
  const double halfX = std::max(1.0, AnchorX());
  const double halfY = std::max(1.0, AnchorY());
  // The tighter axis decides. A client of 801 by 601 has its anchor at (400, 300), so a square
  // home of 32767 is scaled by 600 / 32767.
  m_initial = std::min(2.0 * halfX / width, 2.0 * halfY / height);
}

double CViewTransform::MinAbsoluteScale() const {
  // Never show more than four times the world's width or height.
  return std::min(m_size.width(), m_size.height()) / (4.0 * 32768.0);
}

double CViewTransform::ClampCurrent(double factor) const {
  // Written as a negation so that NaN is caught too. Zero, negative and infinite factors keep the
  // present zoom.
  if (!(factor > 0.0) || !std::isfinite(factor)) return m_current;
  // The lower limit gives way to m_initial when that is smaller, so the whole display at factor
  // 1.0 is not cut off by it.
  const double absolute = std::clamp(m_initial * factor, std::min(MinAbsoluteScale(), m_initial), kMaxAbsoluteScale);
  return absolute / m_initial;
}

void CViewTransform::ZoomToArea(double x1, double y1, double x2, double y2) {
  const double width = std::max(1.0, std::fabs(x2 - x1));
  const double height = std::max(1.0, std::fabs(y2 - y1));
  m_center = QPointF((x1 + x2) / 2.0, (y1 + y2) / 2.0);
  m_atHome = false;
  const double absolute = std::min(m_size.width() / width, m_size.height() / height);
  m_current = ClampCurrent(absolute / m_initial);
}

void CViewTransform::SetCurrentScaleFactor(double factor) {
  m_current = ClampCurrent(factor);
  m_atHome = false;
}

void CViewTransform::PanByPixels(double dx, double dy) {
  const double s = AbsoluteScaleFactor();
  // Pixels become world units by dividing by the scale: at scale 2, a dx of 10 moves the centre 5
  // units left. The signs differ because client y runs down and world y up.
  m_center += QPointF(-dx / s, dy / s);
  m_atHome = false;
}

QPointF CViewTransform::WorldToClient(const QPointF& world) const {
  const double s = AbsoluteScaleFactor();
  return QPointF(AnchorX() + (world.x() - m_center.x()) * s, AnchorY() - (world.y() - m_center.y()) * s);
}

QPointF CViewTransform::ClientToWorld(const QPointF& client) const {
  const double s = AbsoluteScaleFactor();
  return QPointF(m_center.x() + (client.x() - AnchorX()) / s, m_center.y() - (client.y() - AnchorY()) / s);
}

bool CViewTransform::Transform(double x, double y, long from, double* outX, double* outY, long to) const {
  // On failure the outputs are not written.
  if (!IsKnownSystem(from) || !IsKnownSystem(to)) return false;
  QPointF client(x, y);
  // Client coordinates are the middle step of each conversion. Mirroring about the anchor undoes
  // itself, so the same formula serves both ways: with the anchor at 300, y 0 becomes 600 and 600
  // becomes 0.
  if (from == Pixel) client.setY(2 * AnchorY() - y);
  if (from == World) client = WorldToClient(QPointF(x, y));
  QPointF out = client;
  if (to == Pixel) out.setY(2 * AnchorY() - client.y());
  if (to == World) out = ClientToWorld(client);
  *outX = out.x();
  *outY = out.y();
  return true;
}

void CViewTransform::VisibleWorld(double* x1, double* y1, double* x2, double* y2) const {
  // World y runs up, so the top left corner supplies the largest y and the bottom right the
  // smallest.
  const QPointF topLeft = ClientToWorld(QPointF(0, 0));
  const QPointF bottomRight = ClientToWorld(QPointF(m_size.width(), m_size.height()));
  *x1 = topLeft.x();
  *y1 = bottomRight.y();
  *x2 = bottomRight.x();
  *y2 = topLeft.y();
}
