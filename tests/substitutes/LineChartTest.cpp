// The line chart of the trend and report controls: value axes padded around their values on round ticks
// (a constant series included), time axes on round local times with distinct labels, and a picture in which
// the curve lies inside the frame, away from its edges, with the value labels beside it; an empty chart
// says why inside its frame.

#include "substitutes/lists/LineChart.h"

#include "ChartPixels.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSet>

// Named: the test files of a folder are compiled together.
namespace linechart {

using testenv::CurveBounds;

double LocalSeconds(int year, int month, int day, int hour, int minute, int second = 0) {
  return static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toSecsSinceEpoch());
}

QStringList Labels(const CLineChart::Axis& axis) {
  QStringList labels;
  for (const CLineChart::Tick& tick : axis.ticks) labels << tick.label;
  return labels;
}

// Pixels nearly black in a rectangle (the text colour of the default palette).
int DarkPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
      if (qGray(image.pixel(x, y)) < 100) ++count;
    }
  }
  return count;
}

TEST(LineChart, TheValueAxisIsPaddedAroundItsValuesOnRoundTicks) {
  struct Case {
    const char* name;
    double low, high;
  };
  const Case cases[] = {
      {"a constant", 112.4, 112.4},          {"zero", 0, 0},
      {"a negative constant", -5, -5},       {"a rising series", 0, 10},
      {"below and above zero", -3.7, 2.2},   {"a span lost in the precision", 112.4, 112.4 + 1e-13},
      {"small values", 0.0012, 0.0019},      {"large values", 1.5e9, 2.5e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLineChart::Axis axis = CLineChart::ValueAxis(c.low, c.high);
    const double range = axis.high - axis.low;
    ASSERT_GT(range, 0);
    // No value on an edge of the frame.
    EXPECT_GT((c.low - axis.low) / range, 0.02);
    EXPECT_GT((axis.high - c.high) / range, 0.02);
    if (c.low == c.high) {
      EXPECT_GT((c.low - axis.low) / range, 0.25) << "a constant runs through the middle";
      EXPECT_LT((c.low - axis.low) / range, 0.75);
    }
    ASSERT_GE(axis.ticks.size(), 3u);
    EXPECT_LE(axis.ticks.size(), 12u);
    EXPECT_DOUBLE_EQ(axis.ticks.front().at, axis.low);
    EXPECT_DOUBLE_EQ(axis.ticks.back().at, axis.high);
    const QStringList labels = Labels(axis);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
    EXPECT_FALSE(labels.contains("-0") || labels.contains("-0.0")) << labels.join(' ').toStdString();
  }
  EXPECT_EQ(Labels(CLineChart::ValueAxis(112.4, 112.4)),
            (QStringList{"111.0", "111.5", "112.0", "112.5", "113.0", "113.5", "114.0"}));
}

TEST(LineChart, TheTimeAxisTicksOnRoundLocalTimesWithDistinctLabels) {
  struct Case {
    const char* name;
    double from, to;
    QString first, last;
    int count;  // -1: not looked at
  };
  const double hour = LocalSeconds(2024, 5, 1, 13, 0);
  const Case cases[] = {
      {"an hour", hour, hour + 3600, "13:00", "14:00", 7},
      {"the last ten minutes", LocalSeconds(2024, 5, 1, 13, 2, 35), LocalSeconds(2024, 5, 1, 13, 12, 35), "13:04",
       "13:12", 5},
      {"a day", LocalSeconds(2024, 5, 1, 0, 0), LocalSeconds(2024, 5, 2, 0, 0), "05-01", "05-02", 9},
      {"a week from Monday", LocalSeconds(2024, 4, 29, 0, 0), LocalSeconds(2024, 5, 6, 0, 0), "04-29", "05-06", 8},
      {"a year", LocalSeconds(2024, 1, 1, 0, 0), LocalSeconds(2025, 1, 1, 0, 0), "2024-01", "2025-01", 7},
      {"one moment", hour, hour, "", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLineChart::Axis axis = CLineChart::TimeAxis(c.from, c.to);
    ASSERT_GE(axis.ticks.size(), 2u);
    EXPECT_LE(axis.ticks.size(), 13u);
    EXPECT_LE(axis.low, c.from);
    EXPECT_GE(axis.high, c.to);
    for (size_t i = 0; i < axis.ticks.size(); ++i) {
      EXPECT_GE(axis.ticks[i].at, axis.low);
      EXPECT_LE(axis.ticks[i].at, axis.high);
      if (i > 0) {
        EXPECT_GT(axis.ticks[i].at, axis.ticks[i - 1].at);
      }
    }
    const QStringList labels = Labels(axis);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
    if (c.count < 0) continue;
    EXPECT_EQ(labels.size(), c.count) << labels.join(' ').toStdString();
    EXPECT_EQ(labels.front(), c.first);
    EXPECT_EQ(labels.back(), c.last);
  }
}

// The curve lies inside the frame and away from its edges, whatever the series; the value labels stand left
// of the frame, the time labels below it.
TEST(LineChart, TheCurveIsDrawnInsideTheFrameWithItsAxesBeside) {
  const double from = LocalSeconds(2024, 5, 1, 13, 0);
  struct Case {
    const char* name;
    std::vector<CLineChart::Sample> samples;
  };
  std::vector<CLineChart::Sample> constant, rising;
  for (int i = 0; i <= 12; ++i) {
    constant.emplace_back(from + 300.0 * i, 112.4);
    rising.emplace_back(from + 300.0 * i, i * 0.5);
  }
  const Case cases[] = {{"a constant", constant}, {"a rising series", rising}, {"one sample", {{from + 1800, 7}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    CLineChart chart;
    chart.SetSamples(c.samples);
    chart.SetPeriod(from, from + 3600);
    {
      QPainter painter(&image);
      chart.Paint(painter, QRectF(0, 0, 500, 300), QPalette(Qt::white));
    }
    const QRect area = chart.PlotArea().toAlignedRect();
    const QRect curve = CurveBounds(image);
    ASSERT_FALSE(curve.isEmpty());
    EXPECT_GT(curve.top(), area.top() + 5);
    EXPECT_LT(curve.bottom(), area.bottom() - 5);
    EXPECT_GE(curve.left(), area.left());
    EXPECT_LE(curve.right(), area.right());
    if (c.samples.size() > 1) {
      EXPECT_GT(curve.right() - curve.left(), area.width() * 9 / 10) << "the hour is covered";
    }
    if (c.samples == constant) {
      EXPECT_GT(curve.top(), area.top() + area.height() / 4) << "a constant runs through the middle";
      EXPECT_LT(curve.bottom(), area.bottom() - area.height() / 4);
    }
    EXPECT_GT(DarkPixels(image, QRect(0, area.top(), area.left() - 6, area.height())), 20) << "value labels";
    EXPECT_GT(DarkPixels(image, QRect(area.left(), area.bottom() + 6, area.width(), 20)), 20) << "time labels";
  }
}

TEST(LineChart, AnEmptyChartSaysWhyInsideItsFrame) {
  QImage image(500, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  CLineChart chart;
  chart.SetEmptyText("No signal chosen");
  {
    QPainter painter(&image);
    chart.Paint(painter, QRectF(0, 0, 500, 300), QPalette(Qt::white));
  }
  EXPECT_EQ(chart.DrawnTexts(), QStringList{"No signal chosen"});
  EXPECT_TRUE(CurveBounds(image).isEmpty());
  const QRect area = chart.PlotArea().toAlignedRect();
  EXPECT_GT(DarkPixels(image, area.adjusted(2, 2, -2, -2)), 20) << "the text is drawn inside the frame";
}

}  // namespace linechart
