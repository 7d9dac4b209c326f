#pragma once
// CLineChart: the line chart of a trend or report as the control's window draws it: a frame, a value axis on
// its left and a time axis below it, each with ticks, grid lines and labels, the curve inside the frame and,
// when there is no value to draw, a line of text inside the frame that says why. The value range is padded
// around the values and rounded out to whole ticks, so that a constant series runs through the middle of the
// frame and no curve lies on an edge; the time range is the period the chart is given, else the samples'
// span. The chart remembers where its latest paint put the frame and which texts it drew, for a look at the
// picture. UI thread only.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QPainter;
class QPalette;

class CLineChart {
 public:
  // x: the time in seconds since the epoch; y: the value.
  using Sample = std::pair<double, double>;
  struct Tick {
    double at;
    QString label;
  };
  // A range of the value axis and its ticks, first and last on the range's ends.
  struct Axis {
    double low = 0;
    double high = 1;
    std::vector<Tick> ticks;
  };

  void SetSamples(std::vector<Sample> samples);
  const std::vector<Sample>& Samples() const { return m_samples; }
  // The period the time axis spans; an empty or reversed period: the samples' span.
  void SetPeriod(double from, double to);
  double PeriodFrom() const { return m_from; }
  double PeriodTo() const { return m_to; }
  // What the chart says inside its frame when it has no value to draw.
  void SetEmptyText(const QString& text) { m_emptyText = text; }
  void SetHairline(bool shown) { m_hairline = shown; }

  // Draws the chart into `bounds` with the palette's text colour for frame, ticks and labels. The axes and
  // their labels' widths are worked out once for the samples, the period and the painter's font, not again
  // on the paints that follow.
  void Paint(QPainter& painter, const QRectF& bounds, const QPalette& palette);
  // The frame of the latest paint (the curve stays inside it) and the texts it drew, labels and message.
  QRectF PlotArea() const { return m_plotArea; }
  const QStringList& DrawnTexts() const { return m_drawnTexts; }
  static QColor CurveColour() { return QColor(0, 90, 200); }

  // The value axis for values from `low` to `high` (equal: a constant): padded, on round ticks.
  static Axis ValueAxis(double low, double high);
  // The time axis from `from` to `to` (seconds since the epoch): ticks on round local times.
  static Axis TimeAxis(double from, double to);

 private:
  // The axes and the finite samples for the samples and period set, and the labels' widths in `m_font`.
  struct Layout {
    bool made = false;
    std::vector<Sample> drawn;
    Axis time;
    Axis value;
    QFont font;
    std::vector<double> valueWidths;
    std::vector<double> timeWidths;
  };
  void MakeLayout(const QFont& font);

  std::vector<Sample> m_samples;
  double m_from = 0;
  double m_to = 0;
  Layout m_layout;
  QString m_emptyText;
  bool m_hairline = false;
  QRectF m_plotArea;
  QStringList m_drawnTexts;
};
