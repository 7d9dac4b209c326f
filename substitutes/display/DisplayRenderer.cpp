/*
 * Draws a display's objects in list order, entering subdrawings recursively, and finds the object
 * under a point by walking the top-level list backwards. World coordinates are turned into pixels
 * here, point by point, and the painter's own transform is left alone. RootTransform gives the
 * outermost mapping, and InnerTransform puts one in front of it at each subdrawing level. IsShown
 * decides for painting and picking alike.
 */
#include "substitutes/display/DisplayRenderer.h"

#include "platform/text/String.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

using Doc = CDisplayDocument;

Qt::PenStyle PenStyleOf(int style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

QRectF ClientBox(const Doc::Object& o, const QTransform& toClient) {
  const QRect e = o.Extent();
  if (e.isNull()) return QRectF();
  return toClient.mapRect(QRectF(QPointF(e.left(), e.top()), QPointF(e.right(), e.bottom()))).normalized();
}

}  // namespace

const QStaticText& CDisplayTextCache::Get(const QString& text, const QFont& font) {
  // Emptying the map also ends the references handed out before, so a caller must finish with the
  // returned layout before it calls again.
  if (m_texts.size() >= kMaxTexts) m_texts.clear();
  LaidOut& laidOut = m_texts[qMakePair(font.pixelSize(), text)];
  // Fonts of equal pixel size share an entry, so a font that differs in family or weight lays the
  // text out again in place.
  if (laidOut.text.text() != text || laidOut.font != font) {
    laidOut.text = QStaticText(text);
    laidOut.text.setTextFormat(Qt::PlainText);
    laidOut.text.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.text.prepare(QTransform(), font);
    laidOut.font = font;
  }
  return laidOut.text;
}

// World y grows upwards and client y downwards, hence the negative scale: with scale 2 and origin
// (100, 300), world (10, 20) lands on (120, 260).
QTransform CDisplayRenderer::RootTransform(const CViewTransform& view) {
  const QPointF origin = view.WorldToClient(QPointF(0, 0));
  const double s = view.AbsoluteScaleFactor();
  return QTransform(s, 0, 0, -s, origin.x(), origin.y());
}

// Qt applies the left factor first: scale, move to the insertion point, then the outer mapping.
// With both scales 2 at (100, 50), inner (10, 5) becomes (120, 60) in the outer drawing.
QTransform CDisplayRenderer::InnerTransform(const Doc::Object& sub, const QTransform& outer) {
  const QPoint at = sub.points.empty() ? QPoint() : sub.points[0];
  return QTransform(sub.scaleX, 0, 0, sub.scaleY, at.x(), at.y()) * outer;
}

QString CDisplayRenderer::ValueText(const Doc::Object& o) {
  if (!o.variable) return QString();
  if (!o.variable->available) return QString::fromLatin1(kNotAvailable);
  const QVariant& v = o.variable->value;
  QString format = o.format;
  if (format.isEmpty()) {
    format = o.variable->kind == Doc::KindDouble ? QStringLiteral("%1.2f") : QStringLiteral("%s");
  }
  // Finds the letter that ends the conversion: in "Temp %1.2f" the digits and the dot are passed
  // over and f is taken. Without a percent sign the loop does not run and the conversion stays
  // null.
  const int percent = format.indexOf(QLatin1Char('%'));
  QChar conversion;
  for (int i = percent + 1; percent >= 0 && i < format.size(); ++i) {
    if (format[i].isLetter()) {
      conversion = format[i].toLower();
      break;
    }
  }
  using platform::text::FormatArg;
  if (conversion == QLatin1Char('f') || conversion == QLatin1Char('e') || conversion == QLatin1Char('g')) {
    return platform::text::FormatText(format, {FormatArg(v.toDouble())});
  }
  if (conversion == QLatin1Char('d') || conversion == QLatin1Char('i') || conversion == QLatin1Char('x')) {
    return platform::text::FormatText(format, {FormatArg(static_cast<long>(std::lround(v.toDouble())))});
  }
  if (conversion == QLatin1Char('s')) return platform::text::FormatText(format, {FormatArg(v.toString())});
  // A format without a percent sign serves as a prefix: "Level " and 5 give "Level 5".
  return format + v.toString();
}

bool CDisplayRenderer::IsShown(const Doc::Object& o) const {
  if (o.erased) return false;
  // A negative priority is exempt from the levels. At visibility priority 2, an object of priority
  // 2 shows and one of 3 does not.
  if (m_options.priorityActive && o.priority >= 0 && o.priority > m_options.visibilityPriority) return false;
  for (const auto& rule : o.rules) {
    if (rule->trigger != Doc::TriggerUpdate || !rule->Holds()) continue;
    if (rule->action == Doc::ActionHide) return false;
    if (rule->action == Doc::ActionBlink && !m_options.blinkOn) return false;
  }
  return true;
}

bool CDisplayRenderer::HasNoLiveState(const Doc::Object& o) {
  for (const auto& rule : o.rules) {
    if (rule->trigger == Doc::TriggerUpdate && rule->condition == Doc::ConditionCompare && rule->variable &&
        !rule->variable->available) {
      return true;
    }
  }
  return false;
}

// Later rules win: when two colour rules hold, the last in the list gives the colour.
QColor CDisplayRenderer::RuleColor(const Doc::Object& o, const QColor& normal) const {
  QColor color = normal;
  for (const auto& rule : o.rules) {
    if (rule->trigger == Doc::TriggerUpdate && rule->action == Doc::ActionColor && rule->Holds()) {
      color = m_colors.Resolve(rule->color);
    }
  }
  return color;
}

void CDisplayRenderer::Render(QPainter& painter, const Doc& doc, const CViewTransform& view) const {
  const QSize size = view.ClientSize();
  // Smooth lines and text, as operators expect of a display today.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(QRect(QPoint(0, 0), size), m_colors.Resolve(doc.background));
  DrawDocument(painter, doc, RootTransform(view), QRectF(QPointF(0, 0), QSizeF(size)), 0, QColor());
}

void CDisplayRenderer::DrawDocument(QPainter& painter, const Doc& doc, const QTransform& toClient,
                                    const QRectF& clip, int depth, const QColor& overrideColor) const {
  for (const auto& object : doc.objects) {
    const Doc::Object& o = *object;
    if (!IsShown(o)) continue;
    // Widened by the line width, so that an object of which only the stroke reaches into the
    // client area is still drawn.
    const QRectF box = ClientBox(o, toClient).adjusted(-o.lineWidth, -o.lineWidth, o.lineWidth, o.lineWidth);
    if (!box.isNull() && !box.intersects(clip)) continue;
    if (o.type == Doc::Subdrawing) {
      // The depth limit ends the recursion for a drawing that contains itself.
      if (!o.inner || depth >= 16) continue;
      // The nearest recoloured subdrawing decides; one that is not recoloured hands on the colour
      // from outside.
      const QColor inner = o.recolored ? m_colors.Resolve(o.color) : overrideColor;
      DrawDocument(painter, *o.inner, InnerTransform(o, toClient), clip, depth + 1, inner);
      continue;
    }
    DrawObject(painter, o, toClient, overrideColor);
  }
}

void CDisplayRenderer::DrawObject(QPainter& painter, const Doc::Object& o, const QTransform& toClient,
                                  const QColor& overrideColor) const {
  const QColor normal = overrideColor.isValid() ? overrideColor : m_colors.Resolve(o.color);
  QColor lineColor = RuleColor(o, normal);
  QColor fillColor = m_colors.Resolve(o.fill);
  // Recoloured by its subdrawing or a rule, a shape is filled in the colour it is drawn in, also when that
  // colour happens to be its own.
  if (fillColor.isValid() && (overrideColor.isValid() || lineColor != m_colors.Resolve(o.color))) {
    fillColor = lineColor;
  }
  if (HasNoLiveState(o)) {
    // Its rules cannot tell a state: grey rather than the colours of one.
    lineColor = m_colors.Resolve(Doc::ColorRef::Index(kNotAvailableColor));
    if (fillColor.isValid()) fillColor = lineColor;
  }
  QPen pen(lineColor, o.lineWidth, PenStyleOf(o.lineStyle));
  // The painter draws in pixels: a one-pixel pen looks the same cosmetic, and the cosmetic stroker draws
  // antialiased lines far faster than the general one.
  if (o.lineWidth <= 1) pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(fillColor.isValid() ? QBrush(fillColor) : QBrush(Qt::NoBrush));
  QPolygonF poly;
  for (const QPoint& p : o.points) poly << toClient.map(QPointF(p));
  switch (o.type) {
    case Doc::Line:
    case Doc::Polyline:
      painter.drawPolyline(poly);
      return;
    case Doc::Polygon:
      painter.drawPolygon(poly);
      return;
    case Doc::Rectangle:
      // The two points are opposite corners in either order, and the flipped y axis turns them
      // over again, so the box is normalized.
      painter.drawRect(QRectF(poly[0], poly[1]).normalized());
      return;
    case Doc::Ellipse:
      painter.drawEllipse(QRectF(poly[0], poly[1]).normalized());
      return;
    case Doc::Text:
    case Doc::Value: {
      // m22 is negative because of the flipped y axis. At scale 2 a text height of 10 gives 20
      // pixels, hence a 16 pixel font with its baseline 4 pixels above the object's point.
      const double pixels = std::fabs(toClient.m22()) * o.textHeight;
      if (pixels < 3.0) return;  // too small to read
      const int fontPixels = std::max(1, static_cast<int>(pixels * 0.8));
      // The painter keeps its font from one object to the next, so it is replaced only when the
      // size changes.
      if (fontPixels != painter.font().pixelSize()) {
        QFont font = painter.font();
        font.setPixelSize(fontPixels);
        painter.setFont(font);
      }
      const QString text = o.type == Doc::Text ? o.text : ValueText(o);
      const QPointF baseline(poly[0].x(), poly[0].y() - pixels * 0.2);
      // A single line is drawn from its layout of an earlier paint; a text of several lines as before.
      if (m_options.texts == nullptr || text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator)) {
        painter.drawText(baseline, text);
      } else {
        const QFont& font = painter.font();
        // drawStaticText places the top left corner where drawText places the baseline; taking off
        // the ascent puts both at the same height.
        painter.drawStaticText(baseline - QPointF(0, QFontMetricsF(font).ascent()), m_options.texts->Get(text, font));
      }
      return;
    }
    case Doc::Subdrawing:
      return;
  }
}

QRectF CDisplayRenderer::ObjectBox(const Doc::Object& o, const CViewTransform& view) {
  return ClientBox(o, RootTransform(view));
}

// Going backwards meets the object painted last, and so topmost, first. A subdrawing is hit by its
// own box and returned whole, and the margin of 3 pixels makes thin lines easier to hit.
Doc::ObjectPtr CDisplayRenderer::Pick(const Doc& doc, const CViewTransform& view, const QPointF& client) const {
  const QTransform toClient = RootTransform(view);
  for (auto it = doc.objects.rbegin(); it != doc.objects.rend(); ++it) {
    const Doc::Object& o = **it;
    if (!o.detectable || !IsShown(o)) continue;
    if (ClientBox(o, toClient).adjusted(-3, -3, 3, 3).contains(client)) return *it;
  }
  return nullptr;
}
