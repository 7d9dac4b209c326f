#pragma once
// CDisplayControl: the process display control. A dispatch object (the workplace's CDVPlayer calls it by
// DISPID) with a window of its own: it loads display files, renders them with live values from the value
// source, zooms, pans, converts between client (100), pixel (112) and world (119) coordinates, and raises
// its events on its one connection point (any event interface id the workplace asks for).
//
// Events (DISPID: arguments): 1 values updated; 7 view loaded; -609 ready state changed; -600 click;
// -601 double click; -602 key down (short* key, short shift); -603 key press (short* char); -604 key up
// (short* key, short shift); -605 / -606 / -607 mouse down / move / up (short button, short shift, long x,
// long y); 9 component error (text, severity, code, why, where); 10 object clicked (short button, long x,
// long y, object, extended name), raised after the mouse up when a left or right button went down and up over
// the same object. Buttons: 1 left, 2 right, 4 middle; shift bits: 1 Shift, 2 Ctrl, 4 Alt.
//
// A failed ViewFile or ClutFile put raises a dispatch exception whose description names the file and line;
// the display shown before stays. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayRenderer.h"
#include "substitutes/display/DisplayScene.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;
class CDisplayWidget;
class IDisplayValueSource;

class CDisplayControl : public CDispatchObject {
 public:
  enum MouseKind { MouseDown, MouseUp, MouseMove, MouseDoubleClick };

  // `parent` may be null: the control then keeps a window of its own (not shown).
  explicit CDisplayControl(QWidget* parent);
  static CLSID Clsid();
  static IID EventsIid();

  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

  QWidget* Widget() const;
  const CDisplayScene& Scene() const { return *m_scene; }
  // Draws the display as the window shows it.
  void Paint(QPainter& painter);
  QImage RenderImage();
  // Reads every bound signal once; fires event 1. Returns whether a value changed.
  bool UpdateValues();
  // The value source has new values: with automatic update on, the update runs at once, or, when one ran
  // less than an update period ago, one period after that one (never more often than the period).
  void OnSourceChanged();

  void OnResize(const QSize& size);
  void OnMouse(MouseKind kind, const QMouseEvent& event);
  void OnKey(bool down, const QKeyEvent& event);
  // The named, detectable objects of the display in drawing order, with their boxes in client pixels (what
  // assistive tools are shown of the display).
  std::vector<std::pair<CDisplayDocument::ObjectPtr, QRect>> NamedObjects() const;
  // What the loaded display says: the texts of its text objects in drawing order (what assistive tools read
  // out as the display's description).
  QStringList Texts() const;
  // True while `object` is an object of the loaded display.
  bool Shows(const CDisplayDocument::ObjectPtr& object) const;

 protected:
  ~CDisplayControl() override;

 private:
  void AddStoredProperties();
  void AddViewProperties();
  void AddMethods();
  void LoadViewFile(const QString& name);
  void SetClutFile(const QString& name);
  QString BaseFolder() const;
  // Follows the window's size (a hidden window gets no resize events).
  void SyncSize();
  void ApplyTimers();
  void Blink();
  void Repaint();
  // Finds objects as the window shows them.
  CDisplayRenderer PickRenderer() const;
  void FireError(const QString& message, long code, const QString& why, const QString& where);
  bool RequireDisplay() const { return m_scene->document != nullptr; }
  void Transform(CDispArgs& args, COleVariant& result, int points);
  void PanByOffset(CDispArgs& args, COleVariant& result);

  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayTextCache m_texts;
  QPointer<CDisplayWidget> m_widget;
  bool m_ownsWidget = false;
  QString m_viewFile;
  QString m_clutFile;
  bool m_autoUpdate = true;
  long m_updatePeriod = 1000;
  long m_blinkPeriod = 500;
  bool m_blinkOn = true;
  QTimer m_updateTimer;
  QTimer m_changeTimer;       // the update a source's change scheduled
  QElapsedTimer m_sinceUpdate;  // since the last update (not started: none since the display was loaded)
  int m_sourceListener = 0;
  QTimer m_blinkTimer;
  std::vector<CDisplayDocument::VariablePtr> m_signalVariables;
  CDisplayDocument::ObjectPtr m_picked;
  std::shared_ptr<CDisplayDocument> m_pickedOwner;
  // The object a left or right button went down on, for the click at its release.
  CDisplayDocument::ObjectPtr m_pressed;
  std::shared_ptr<CDisplayDocument> m_pressedOwner;
  short m_pressedButton = 0;
  // The view object of the loaded display: one object per display, so that its identity can be compared.
  IDispatch* m_viewObject = nullptr;
  std::shared_ptr<CDisplayDocument> m_viewObjectOwner;
};
