#pragma once
// CDisplayRenderer: draws a CDisplayDocument with QPainter into the client area of a display control and
// finds the object under a client point. Stateless apart from what each call is given. UI thread (or any
// thread with its own QPainter target and document).

#include "substitutes/display/ColorTable.h"
#include "substitutes/display/DisplayDocument.h"
#include "substitutes/display/ViewTransform.h"

#include <QFont>
#include <QHash>
#include <QPair>
#include <QStaticText>
#include <QTransform>

class QPainter;

// Texts laid out for drawing, kept from one paint to the next, so that a display's labels and values are
// shaped once rather than at every paint. Owned by whoever paints one display again and again, who empties it
// when another display takes its place.
class CDisplayTextCache {
 public:
  // The text laid out in `font` (plain text, one line).
  const QStaticText& Get(const QString& text, const QFont& font);
  void Clear() { m_texts.clear(); }

 private:
  static constexpr int kMaxTexts = 8192;  // beyond this the cache starts again
  struct LaidOut {
    QStaticText text;
    QFont font;  // the font it was laid out in
  };
  QHash<QPair<int, QString>, LaidOut> m_texts;  // by pixel size and text
};

class CDisplayRenderer {
 public:
  struct Options {
    bool blinkOn = true;          // phase of blinking objects
    long visibilityPriority = 0;  // objects with a higher priority than this stay hidden...
    bool priorityActive = false;  // ...but only when priority levels are in use
    CDisplayTextCache* texts = nullptr;  // laid-out texts kept between paints; null: none kept
  };

  CDisplayRenderer(const CColorTable& colors, const Options& options) : m_colors(colors), m_options(options) {}

  void Render(QPainter& painter, const CDisplayDocument& doc, const CViewTransform& view) const;
  // The topmost detectable, visible object of the display under `client`; null when there is none.
  CDisplayDocument::ObjectPtr Pick(const CDisplayDocument& doc, const CViewTransform& view, const QPointF& client) const;
  // The box of an object of the display in client pixels (null for an object without extent).
  static QRectF ObjectBox(const CDisplayDocument::Object& o, const CViewTransform& view);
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
