#include "substitutes/lists/LineChart.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// About this many steps between the ends of an axis.
constexpr double kValueSteps = 5;
constexpr double kMostTimeSteps = 8;
constexpr double kDay = 86400;
// Bounds every loop over ticks, also where a step is lost in the precision of huge values.
constexpr size_t kMostTicks = 40;

// A round step near `rough`: 1, 2 or 5 times a power of ten.
double RoundStep(double rough) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  const double scaled = rough / magnitude;
  const double factor = scaled < 1.5 ? 1 : (scaled < 3 ? 2 : (scaled < 7 ? 5 : 10));
  return factor * magnitude;
}

// The seconds a local time is ahead of UTC at `seconds` since the epoch.
double LocalOffset(double seconds) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(seconds))).offsetFromUtc();
}

QString LocalText(double seconds, const char* format) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::llround(seconds))).toString(format);
}

// Ticks every `months` months on the first of the month, from `from` to `to`.
std::vector<CLineChart::Tick> MonthTicks(double from, double to, int months) {
  std::vector<CLineChart::Tick> ticks;
  const QDate start = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(from))).date();
  if (!start.isValid()) return ticks;
  QDate month(start.year(), start.month(), 1);
  while (month.isValid() && (month.year() * 12 + month.month() - 1) % months != 0) month = month.addMonths(1);
  for (; month.isValid() && ticks.size() < kMostTicks; month = month.addMonths(months)) {
    const double at = static_cast<double>(QDateTime(month, QTime(0, 0)).toSecsSinceEpoch());
    if (at > to) break;
    if (at >= from) ticks.push_back({at, month.toString("yyyy-MM")});
  }
  return ticks;
}

}  // namespace

CLineChart::Axis CLineChart::ValueAxis(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high) || high < low) {
    low = 0;
    high = 1;
  }
  const double magnitude = std::max(std::fabs(low), std::fabs(high));
  const double span = high - low;
  // A constant (or a span lost in the values' precision) gets a range of its own around it.
  const double pad = span > magnitude * 1e-9 ? span * 0.05 : (magnitude > 0 ? magnitude * 0.01 : 1.0);
  low -= pad;
  high += pad;
  const double step = RoundStep((high - low) / kValueSteps);
  Axis axis;
  axis.low = low;
  axis.high = high;
  if (!std::isfinite(step) || step <= 0 || !(high > low)) return axis;
  const double first = std::floor(low / step);
  const double last = std::ceil(high / step);
  const int decimals = std::clamp(-static_cast<int>(std::floor(std::log10(step) + 1e-9)), 0, 15);
  axis.low = first * step;
  axis.high = last * step;
  for (double k = first; k <= last && axis.ticks.size() < kMostTicks; ++k) {
    // No "-0.0" for the tick on zero.
    const double at = std::fabs(k) < 0.5 ? 0.0 : k * step;
    axis.ticks.push_back({at, QString::number(at, 'f', decimals)});
  }
  return axis;
}

CLineChart::Axis CLineChart::TimeAxis(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to)) from = to = 0;
  if (!(to > from)) {
    from -= 30;
    to += 30;
  }
  Axis axis;
  axis.low = from;
  axis.high = to;
  static const double kSteps[] = {1,    2,    5,    10,    15,    30,    60,        120,   300,   600,
                                  900,  1800, 3600, 7200,  10800, 21600, 43200,     kDay,  2 * kDay, 5 * kDay,
                                  7 * kDay, 14 * kDay};
  const double span = to - from;
  const double* step = std::find_if(std::begin(kSteps), std::end(kSteps),
                                    [&](double s) { return span / s <= kMostTimeSteps; });
  if (step == std::end(kSteps)) {
    for (int months : {1, 2, 3, 6, 12, 24, 60, 120, 600, 1200}) {
      if (span / (months * 30.44 * kDay) <= kMostTimeSteps || months == 1200) {
        axis.ticks = MonthTicks(from, to, months);
        break;
      }
    }
    return axis;
  }
  const char* format = *step < 60 ? "HH:mm:ss" : (*step < kDay ? "HH:mm" : "MM-dd");
  // Round local times: whole minutes, hours and days; weeks from a Monday (the epoch was a Thursday).
  const double anchor = LocalOffset(from) - (*step >= 7 * kDay ? 4 * kDay : 0);
  for (double at = std::ceil((from + anchor) / *step) * *step - anchor; at <= to && axis.ticks.size() < kMostTicks;
       at += *step) {
    // Midnight on an axis of hours names its day: the axis crosses days there.
    const bool midnight = *step >= 60 && *step < kDay && LocalText(at, "HH:mm") == "00:00";
    axis.ticks.push_back({at, LocalText(at, midnight ? "MM-dd" : format)});
  }
  return axis;
}

void CLineChart::SetSamples(std::vector<Sample> samples) {
  m_samples = std::move(samples);
  m_layout.made = false;
}

void CLineChart::SetPeriod(double from, double to) {
  if (from == m_from && to == m_to) return;
  m_from = from;
  m_to = to;
  m_layout.made = false;
}

void CLineChart::MakeLayout(const QFont& font) {
  if (m_layout.made && m_layout.font == font) return;
  if (!m_layout.made) {
    m_layout.drawn.clear();
    std::copy_if(m_samples.begin(), m_samples.end(), std::back_inserter(m_layout.drawn),
                 [](const Sample& s) { return std::isfinite(s.first) && std::isfinite(s.second); });
    const bool period = m_to > m_from;
    m_layout.time = Axis();
    m_layout.value = Axis();
    if (!m_layout.drawn.empty()) {
      const auto& drawn = m_layout.drawn;
      const auto [minX, maxX] = std::minmax_element(
          drawn.begin(), drawn.end(), [](const Sample& a, const Sample& b) { return a.first < b.first; });
      const auto [minY, maxY] = std::minmax_element(
          drawn.begin(), drawn.end(), [](const Sample& a, const Sample& b) { return a.second < b.second; });
      m_layout.time = TimeAxis(period ? m_from : minX->first, period ? m_to : maxX->first);
      m_layout.value = ValueAxis(minY->second, maxY->second);
    } else if (period) {
      // Without values the period still shows what the chart covers.
      m_layout.time = TimeAxis(m_from, m_to);
    }
  }
  const QFontMetricsF metrics(font);
  m_layout.valueWidths.clear();
  m_layout.timeWidths.clear();
  for (const Tick& tick : m_layout.value.ticks) m_layout.valueWidths.push_back(metrics.horizontalAdvance(tick.label));
  for (const Tick& tick : m_layout.time.ticks) m_layout.timeWidths.push_back(metrics.horizontalAdvance(tick.label));
  m_layout.font = font;
  m_layout.made = true;
}

void CLineChart::Paint(QPainter& painter, const QRectF& bounds, const QPalette& palette) {
  m_drawnTexts.clear();
  MakeLayout(painter.font());
  const std::vector<Sample>& samples = m_layout.drawn;
  const Axis& time = m_layout.time;
  const Axis& value = m_layout.value;
  const bool empty = samples.empty();

  const QFontMetricsF metrics(painter.font());
  const double labelWidth =
      m_layout.valueWidths.empty() ? 0 : *std::max_element(m_layout.valueWidths.begin(), m_layout.valueWidths.end());
  const double lastTimeLabel = m_layout.timeWidths.empty() ? 0 : m_layout.timeWidths.back();
  const double left = labelWidth + 12;
  const double top = metrics.height() / 2 + 4;
  const double right = std::max(12.0, lastTimeLabel / 2 + 4);
  const double bottom = metrics.height() + 10;
  m_plotArea = QRectF(bounds.left() + left, bounds.top() + top, std::max(1.0, bounds.width() - left - right),
                      std::max(1.0, bounds.height() - top - bottom));
  const QRectF area = m_plotArea;
  const auto x = [&](double t) { return area.left() + (t - time.low) / (time.high - time.low) * area.width(); };
  const auto y = [&](double v) { return area.bottom() - (v - value.low) / (value.high - value.low) * area.height(); };

  const QColor text = palette.color(QPalette::WindowText);
  // The grid faint on the window's background: a solid colour between the two, which draws much faster than
  // a translucent one.
  const QColor background = palette.color(QPalette::Window);
  constexpr double kGridShare = 40.0 / 255.0;
  const auto mix = [&](int a, int b) { return static_cast<int>(std::lround(b + (a - b) * kGridShare)); };
  const QColor grid(mix(text.red(), background.red()), mix(text.green(), background.green()),
                    mix(text.blue(), background.blue()));
  // Labels by their baselines: value labels right-aligned left of the frame and centred on their tick, time
  // labels centred below their tick.
  const double centre = (metrics.ascent() - metrics.descent()) / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The grid lines and the tick marks, each in one go.
  QVector<QLineF> gridLines;
  QVector<QLineF> tickMarks;
  for (const Tick& tick : value.ticks) {
    const double at = y(tick.at);
    gridLines.append(QLineF(area.left(), at, area.right(), at));
    tickMarks.append(QLineF(area.left() - 4, at, area.left(), at));
  }
  for (const Tick& tick : time.ticks) {
    const double at = x(tick.at);
    gridLines.append(QLineF(at, area.top(), at, area.bottom()));
    tickMarks.append(QLineF(at, area.bottom(), at, area.bottom() + 4));
  }
  // Grid lines one pixel wide as filled rectangles: the cheapest way to colour pixels.
  for (const QLineF& line : gridLines) {
    const QPoint p1 = line.p1().toPoint();
    const QPoint p2 = line.p2().toPoint();
    painter.fillRect(QRect(p1, p2).normalized(), grid);
  }
  painter.setPen(QPen(text, 1));
  painter.drawRect(area);
  painter.drawLines(tickMarks);
  for (size_t i = 0; i < value.ticks.size(); ++i) {
    const Tick& tick = value.ticks[i];
    painter.drawText(QPointF(bounds.left() + left - 8 - m_layout.valueWidths[i], y(tick.at) + centre), tick.label);
    m_drawnTexts << tick.label;
  }
  for (size_t i = 0; i < time.ticks.size(); ++i) {
    const Tick& tick = time.ticks[i];
    painter.drawText(QPointF(x(tick.at) - m_layout.timeWidths[i] / 2, area.bottom() + 6 + metrics.ascent()), tick.label);
    m_drawnTexts << tick.label;
  }
  painter.restore();

  if (empty) {
    painter.setPen(text);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    m_drawnTexts << m_emptyText;
    return;
  }
  painter.save();
  painter.setClipRect(area);
  painter.setRenderHint(QPainter::Antialiasing);
  if (samples.size() == 1) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(CurveColour());
    painter.drawEllipse(QPointF(x(samples.front().first), y(samples.front().second)), 3, 3);
  } else {
    QPainterPath path;
    path.moveTo(x(samples.front().first), y(samples.front().second));
    for (size_t i = 1; i < samples.size(); ++i) path.lineTo(x(samples[i].first), y(samples[i].second));
    painter.setPen(QPen(CurveColour(), 2));
    painter.drawPath(path);
  }
  if (m_hairline) {
    painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
    painter.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
  }
  painter.restore();
}
