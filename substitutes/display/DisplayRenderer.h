#pragma once
// CDisplayRenderer: draws a CDisplayDocument with QPainter into the client area of a display control and
// finds the object under a client point. Stateless apart from what each call is given. UI thread (or any
// thread with its own QPainter target and document).

#include "substitutes/display/ColorTable.h"
#include "substitutes/display/DisplayDocument.h"
#include "substitutes/display/ViewTransform.h"

#include <QTransform>

class QPainter;

class CDisplayRenderer {
 public:
  struct Options {
    bool blinkOn = true;          // phase of blinking objects
    long visibilityPriority = 0;  // objects with a higher priority than this stay hidden...
    bool priorityActive = false;  // ...but only when priority levels are in use
  };

  CDisplayRenderer(const CColorTable& colors, const Options& options) : m_colors(colors), m_options(options) {}

  void Render(QPainter& painter, const CDisplayDocument& doc, const CViewTransform& view) const;
  // The topmost detectable, visible object of the display under `client`; null when there is none.
  CDisplayDocument::ObjectPtr Pick(const CDisplayDocument& doc, const CViewTransform& view, const QPointF& client) const;
  // What a value object shows while its variable has no live value, and the palette colour (grey) of an
  // object whose update rules depend on a variable without one.
  static constexpr const char* kNotAvailable = "n/a";
  static constexpr int kNotAvailableColor = 8;
  // True when an update rule of the object compares a variable that has no live value.
  static bool HasNoLiveState(const CDisplayDocument::Object& o);
  // The text a value object shows.
  static QString ValueText(const CDisplayDocument::Object& o);

 private:
  static QTransform RootTransform(const CViewTransform& view);
  static QTransform InnerTransform(const CDisplayDocument::Object& sub, const QTransform& outer);
  void DrawDocument(QPainter& painter, const CDisplayDocument& doc, const QTransform& toClient, const QRectF& clip,
                    int depth, const QColor& overrideColor) const;
  void DrawObject(QPainter& painter, const CDisplayDocument::Object& o, const QTransform& toClient,
                  const QColor& overrideColor) const;
  bool IsShown(const CDisplayDocument::Object& o) const;
  QColor RuleColor(const CDisplayDocument::Object& o, const QColor& normal) const;

  const CColorTable& m_colors;
  Options m_options;
};
