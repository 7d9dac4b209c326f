#pragma once
// CDisplayDocument: one loaded display or embedded drawing in memory: its data sources and variables, its
// custom attributes and its graphic objects in drawing order. Plain data; the engine's automation objects
// wrap its nodes and keep them alive through shared pointers, so a node deleted from the display stays
// valid for a wrapper that still holds it. World coordinates are integers, x right, y up. UI thread only.

#include <QColor>
#include <QRgb>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class CDisplayDocument {
 public:
  enum ObjectType { Line = 1, Polyline = 2, Polygon = 3, Rectangle = 4, Ellipse = 5, Text = 6, Value = 7,
                    Subdrawing = 21 };
  enum VariableKind { KindLong, KindDouble, KindString, KindBool, KindList };
  // Data object types a variable reports.
  static constexpr long kPlainDataType = 100;
  static constexpr long kListDataType = 105;

  // The line and text colour of an object that names none: the top of the grey ramp, white unless a colour
  // table says otherwise. It lies apart from the low indexes, which give the standard notes their colours.
  static constexpr int kDefaultColor = 255;

  // A colour as the file gives it: a palette index (resolved through the colour table when drawn), an RGB
  // value, or none.
  struct ColorRef {
    int index = kDefaultColor;  // -1: use rgb
    QRgb rgb = 0;
    bool none = false;
    static ColorRef Index(int i) { ColorRef c; c.index = i; return c; }
    static ColorRef Rgb(QRgb v) { ColorRef c; c.index = -1; c.rgb = v; return c; }
    static ColorRef None() { ColorRef c; c.none = true; return c; }
  };

  struct Variable {
    QString name;
    VariableKind kind = KindDouble;
    QVariant value;
    QString signal;        // bound signal of the value source; empty when none
    QStringList items;     // value list of a list variable; of an OPC variable: signal, item id
    QString opcItemId;     // OPC item id ("opc" binding); empty when none
    // False while the value source has no value for the bound signal (or, through a mapping, for the
    // variable this one follows): the value is then the start value and must not be shown as live.
    bool available = true;
  };
  using VariablePtr = std::shared_ptr<Variable>;

  struct DataSource {
    QString name;
    std::vector<VariablePtr> variables;
    VariablePtr Find(const QString& name) const;
  };
  using DataSourcePtr = std::shared_ptr<DataSource>;

  struct Attribute {
    QString name;
    QString value;
  };
  using AttributePtr = std::shared_ptr<Attribute>;

  // Custom attributes, unique by name (exact case), in the order they were added.
  struct Attributes {
    std::vector<AttributePtr> items;
    AttributePtr Find(const QString& name) const;
    AttributePtr Set(const QString& name, const QString& value);
  };

  enum Trigger { TriggerClick = 1, TriggerUpdate = 2 };
  enum Condition { ConditionAlways = 1, ConditionCompare = 2 };
  enum Action { ActionColor = 1, ActionBack = 2, ActionHide = 3, ActionBlink = 4 };
  enum Op { OpEq, OpNe, OpLt, OpGt, OpLe, OpGe };
  struct Rule {
    Trigger trigger = TriggerUpdate;
    Condition condition = ConditionAlways;
    VariablePtr variable;
    Op op = OpEq;
    QVariant operand;
    Action action = ActionColor;
    ColorRef color;
    bool Holds() const;  // the condition, for the variable's current value; never for one not available
  };
  using RulePtr = std::shared_ptr<Rule>;

  struct Mapping {
    VariablePtr viewVariable;    // the embedded drawing's own variable
    VariablePtr mappedVariable;  // the variable of the containing display it follows
    double parameter = 0.0;
  };
  using MappingPtr = std::shared_ptr<Mapping>;

  struct Object {
    ObjectType type = Rectangle;
    QString name;
    std::vector<QPoint> points;  // world; rectangle/ellipse: two corners; text/value/subdrawing: the anchor
    ColorRef color;
    ColorRef fill = ColorRef::None();
    int lineWidth = 1;
    int lineStyle = 0;
    QString text;
    int textHeight = 200;
    VariablePtr variable;        // value objects
    QString format;
    QString file;                // subdrawings: the file as written
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::shared_ptr<CDisplayDocument> inner;
    std::vector<MappingPtr> mappings;
    Attributes attributes;
    std::vector<RulePtr> rules;
    long priority = -1;          // object property 49
    long drawState = 0;          // object property 19
    bool detectable = true;      // object property 17
    bool erased = false;         // Erase until Draw
    bool recolored = false;      // subdrawings: `color` was set from outside and colours the whole drawing

    // World bounding box (inclusive corners); subdrawings include their inner drawing.
    QRect Extent() const;
    void MoveBy(int dx, int dy);
  };
  using ObjectPtr = std::shared_ptr<Object>;

  QString file;        // native path it was read from
  QString programFile; // the name as the program gave it
  QString title;
  QRect extent;        // world area a zoom reset shows; null: derived from the objects
  ColorRef background = ColorRef::Index(0);
  Attributes attributes;
  std::vector<DataSourcePtr> dataSources;
  std::vector<ObjectPtr> objects;

  DataSourcePtr FindDataSource(const QString& name) const;
  // "NAME" in any data source (file order) or "SOURCE.NAME".
  VariablePtr FindVariable(const QString& reference) const;
  // The area a zoom reset shows.
  QRect HomeExtent() const;
  QRect ObjectsExtent() const;
  // Copies mapped values (and whether they are available) into the embedded drawings' own variables, at
  // every depth.
  void PropagateMappings();
  // Every variable bound to a signal, at every depth (embedded drawings bind through mappings).
  void CollectSignalVariables(std::vector<VariablePtr>* out) const;
};

// World coordinate limits of every display.
constexpr int kWorldMin = -16384;
constexpr int kWorldMax = 16383;
