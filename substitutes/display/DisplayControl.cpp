/*
 * Runs a display window as a dispatch object: property puts and methods change a shared scene
 * (document, view and colours), and Paint draws that scene. Loading parses the file first and
 * swaps the document in only on success, then collects the signal variables that UpdateValues
 * reads from the current value source. Updates start from a periodic timer, from a one-shot timer
 * that a source change sets, or from a direct call, and each one restarts the spacing of the next.
 * Mouse and key input is turned into events, with a reference held on the control while its
 * handlers run.
 */
#include "substitutes/display/DisplayControl.h"

#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/ui/WidgetBridge.h"
#include "substitutes/display/DisplayAccessible.h"
#include "substitutes/display/DisplayFileParser.h"
#include "substitutes/display/DisplayGraphicObject.h"
#include "substitutes/display/DisplayRenderer.h"
#include "substitutes/display/DisplayToolLibrary.h"
#include "substitutes/display/DisplayValueSources.h"
#include "substitutes/display/DisplayVariableObject.h"
#include "substitutes/display/DisplayViewObject.h"
#include "substitutes/display/DisplayWidget.h"

#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

COleVariant Bool(bool value) { return COleVariant(static_cast<short>(value ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }

// A button outside the three gives 0, which OnMouse never takes for an object click.
short ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// Gives the set of buttons held at once: left and middle together are 1 | 4 = 5.
short ButtonsOf(Qt::MouseButtons buttons) {
  short result = 0;
  if (buttons & Qt::LeftButton) result |= 1;
  if (buttons & Qt::RightButton) result |= 2;
  if (buttons & Qt::MiddleButton) result |= 4;
  return result;
}

short ShiftOf(Qt::KeyboardModifiers modifiers) {
  short result = 0;
  if (modifiers & Qt::ShiftModifier) result |= 1;
  if (modifiers & Qt::ControlModifier) result |= 2;
  if (modifiers & Qt::AltModifier) result |= 4;
  return result;
}

// The variant carries the address of the caller's short, so that short must live until the event
// call has returned.
COleVariant ShortRef(short* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_I2;
  v.piVal = value;
  return COleVariant(v);
}

// Clamps first, because lround has no defined result for a value that does not fit a long, which
// has 32 bits on Windows. Halves round away from zero (2.5 gives 3, -2.5 gives -3); NaN and
// infinity give 0.
long Round(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<long>(std::lround(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace

CLSID CDisplayControl::Clsid() { return platform::com::GuidFromText(u"{5BDCB7B3-51BE-11D2-9D0F-000000000000}"); }

IID CDisplayControl::EventsIid() { return platform::com::GuidFromText(u"{5BDCB7B4-51BE-11D2-9D0F-000000000000}"); }

CDisplayControl::CDisplayControl(QWidget* parent) : m_scene(std::make_shared<CDisplayScene>()) {
  // The engine's tool library comes into the process with the first control.
  LoadDisplayToolLibrary();
  AddConnectionPoint(EventsIid());
  m_widget = new CDisplayWidget(this, parent);
  // Only a window made without a parent belongs to the control; the destructor deletes that one
  // and leaves any other to its parent.
  m_ownsWidget = parent == nullptr;
  if (m_ownsWidget) m_widget->resize(640, 480);
  m_scene->view.SetClientSize(m_widget->size());
  // The objects handed to callers share the scene and can keep it past the control's life, while
  // this callback holds a plain pointer to the control; hence the Detach call on the scene in the
  // destructor.
  m_scene->SetRepaint([this] { Repaint(); });
  AddViewProperties();
  AddStoredProperties();
  AddMethods();
  QObject::connect(&m_updateTimer, &QTimer::timeout, [this] { UpdateValues(); });
  m_changeTimer.setSingleShot(true);
  QObject::connect(&m_changeTimer, &QTimer::timeout, [this] { UpdateValues(); });
  m_sourceListener = CDisplayValueSources::AddListener([this] { OnSourceChanged(); });
  QObject::connect(&m_blinkTimer, &QTimer::timeout, [this] { Blink(); });
  ApplyTimers();
}

CDisplayControl::~CDisplayControl() {
  // The listener captured a plain pointer to this control, so it has to be gone before the members
  // it uses are.
  CDisplayValueSources::RemoveListener(m_sourceListener);
  if (m_viewObject) m_viewObject->Release();
  m_scene->Detach();
  // The QPointer turns null once the widget is destroyed, so a window that its parent deleted
  // earlier is not touched or deleted again.
  if (m_widget) {
    m_widget->Detach();
    if (m_ownsWidget) delete m_widget.data();
  }
}

HRESULT CDisplayControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  // One event interface: whatever id the container knows it by.
  (void)iid;
  return CDispatchObject::FindConnectionPoint(EventsIid(), point);
}

HRESULT CDisplayControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) {
  // Comes before the call, so that a member that reads a scale factor or converts a point works
  // with the size the window has now.
  SyncSize();
  return CDispatchObject::Invoke(member, flags, params, result, excepInfo);
}

void CDisplayControl::SyncSize() {
  if (!m_widget) return;
  // Keeps each side at 1 or more: a window of 0 by 300 counts as 1 by 300.
  const QSize size(std::max(1, m_widget->width()), std::max(1, m_widget->height()));
  if (size != m_scene->view.ClientSize()) m_scene->view.SetClientSize(size);
}

QWidget* CDisplayControl::Widget() const { return m_widget.data(); }

void CDisplayControl::AddStoredProperties() {
  const struct {
    DISPID id;
    const char16_t* name;
    COleVariant initial;
  } stored[] = {
      {3, u"UseAmbientBackcolor", Bool(false)}, {5, u"DrawportStretch", Bool(false)},
      {10, u"Anchor", COleVariant(3L)},         {11, u"AnchorName", COleVariant(u"Bounding Box")},
      {12, u"DrawMode", COleVariant(0L)},       {13, u"DrawportType", COleVariant(0L)},
      {14, u"ClickOnObjectFilter", COleVariant(0L)}, {15, u"InputUsedFilter", COleVariant(0L)},
      {16, u"ErrorMessageType", COleVariant(0L)}, {18, u"UrlTarget", COleVariant(u"")},
      {19, u"ServerPath", COleVariant(u"")},    {20, u"ReadDataOnUpdate", Bool(false)},
      {21, u"ErrorFilter", COleVariant(3L)},    {23, u"DrawOnViewLoad", Bool(false)},
      {24, u"FireStateEvents", Bool(false)},    {25, u"CommandStream", COleVariant(u"")},
      {26, u"ReloadCommandStream", Bool(false)}, {30, u"LineStyleMode", COleVariant(0L)},
      {31, u"AutoRepairType", COleVariant(1L)}, {32, u"EnableRules", Bool(true)},
      {34, u"EnableBlinkOnLoad", Bool(true)},   {35, u"DVPathPrefix", COleVariant(u"")},
      {36, u"DVPathSuffix", COleVariant(u"")},  {37, u"MouseOverFilter", COleVariant(0L)},
      {67, u"LayerMask", COleVariant(-1L)},     {70, u"EnableViewResTable", Bool(false)},
      {-504, u"BorderStyle", COleVariant(static_cast<short>(0))},
  };
  // Of these, DVPathPrefix (35) is read by BaseFolder at load time, so a container has to put it
  // before ViewFile for it to affect that load.
  for (const auto& s : stored) AddStoredProperty(s.id, s.name, s.initial);
}

void CDisplayControl::AddViewProperties() {
  AddProperty(0, u"DisplayName", [this](CDispArgs&, COleVariant& r) {
    r = COleVariant(CString(RequireDisplay() ? m_viewFile : QString()));
  }, nullptr);
  AddProperty(2, u"AutoUpdate", [this](CDispArgs&, COleVariant& r) { r = Bool(m_autoUpdate); },
              [this](CDispArgs&, const COleVariant& v) {
                m_autoUpdate = v.ToBool();
                ApplyTimers();
              });
  AddProperty(6, u"ClutFile", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(m_clutFile)); },
              [this](CDispArgs&, const COleVariant& v) { SetClutFile(v.ToString().qstr()); });
  AddProperty(7, u"CurrentScaleFactor",
              [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_scene->view.CurrentScaleFactor()); },
              [this](CDispArgs&, const COleVariant& v) {
                m_scene->view.SetCurrentScaleFactor(v.ToDouble());
                Repaint();
              });
  AddProperty(8, u"UpdatePeriod", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_updatePeriod); },
              [this](CDispArgs&, const COleVariant& v) {
                const long period = v.ToLong();
                // Refused before it is stored, so the running period stays. Zero is accepted and
                // turns off both the periodic update and the one that follows a source change.
                if (period < 0) throw COleException(E_INVALIDARG);
                m_updatePeriod = period;
                ApplyTimers();
              });
  AddProperty(9, u"ViewFile", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(m_viewFile)); },
              [this](CDispArgs&, const COleVariant& v) { LoadViewFile(v.ToString().qstr()); });
  AddProperty(29, u"View", [this](CDispArgs&, COleVariant& r) {
    if (!RequireDisplay()) {
      r = COleVariant::FromDispatch(nullptr, false);
      return;
    }
    // The object is built at the first request for a document and handed out again until another
    // one is loaded. m_viewObjectOwner keeps the former document alive until then, so a new
    // document cannot turn up at the same address and pass for the old one.
    if (!m_viewObject || m_viewObjectOwner != m_scene->document) {
      if (m_viewObject) m_viewObject->Release();
      m_viewObject = new CDisplayViewObject(m_scene, m_scene->document);
      m_viewObjectOwner = m_scene->document;
    }
    // The control keeps the reference that new gave it, so the caller gets one of its own; the
    // other objects handed out here give their only reference away with false.
    r = COleVariant::FromDispatch(m_viewObject, true);
  }, nullptr);
  AddProperty(33, u"BlinkCheckPeriod", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_blinkPeriod); },
              [this](CDispArgs&, const COleVariant& v) {
                const long period = v.ToLong();
                if (period < 0) throw COleException(E_INVALIDARG);
                m_blinkPeriod = period;
                ApplyTimers();
              });
  AddProperty(38, u"InitialScaleFactor",
              [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_scene->view.InitialScaleFactor()); }, nullptr);
  AddProperty(39, u"PickedObject", [this](CDispArgs&, COleVariant& r) {
    // Makes a new wrapper at each get, so two gets of the same object cannot be compared by
    // identity as View can.
    IDispatch* picked = m_picked && m_pickedOwner
                            ? new CDisplayGraphicObject(m_scene, m_pickedOwner, m_picked, QTransform())
                            : nullptr;
    r = COleVariant::FromDispatch(picked, false);
  }, nullptr);
  AddProperty(68, u"ViewResolution",
              [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_scene->view.AbsoluteScaleFactor()); }, nullptr);
  AddProperty(71, u"AbsoluteScaleFactor",
              [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_scene->view.AbsoluteScaleFactor()); }, nullptr);
  AddProperty(73, u"VisibilityPriority",
              [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_scene->VisibilityPriority()); }, nullptr);
  AddProperty(77, u"LocalDVPath", [this](CDispArgs&, COleVariant& r) {
    r = COleVariant(CString(RequireDisplay() ? QFileInfo(m_scene->document->file).absolutePath() : QString()));
  }, nullptr);
  AddProperty(-515, u"HWnd", [](CDispArgs&, COleVariant& r) { r = COleVariant(0L); }, nullptr);
  // A constant will do, since a load runs to its end inside the ViewFile put and leaves no state
  // in between to report.
  AddProperty(-525, u"ReadyState", [](CDispArgs&, COleVariant& r) { r = COleVariant(4L); }, nullptr);
}

void CDisplayControl::AddMethods() {
  AddMethod(44, u"Refresh", [this](CDispArgs&, COleVariant& r) {
    // Redraws from the values already held: the mappings are carried out again, but no signal is
    // read, which is the work of UpdateValues.
    if (m_scene->document) m_scene->document->PropagateMappings();
    Repaint();
    r = COleVariant(0L);
  });
  AddMethod(55, u"PanToPoint", [this](CDispArgs& a, COleVariant&) {
    double wx = 0, wy = 0;
    // The view is centred in world units, so the point is converted first, with the view as it
    // stands before the pan. A failed conversion leaves the view alone.
    if (!m_scene->view.Transform(a.Long(0), a.Long(1), a.Long(2), &wx, &wy, CViewTransform::World)) {
      throw COleException(E_INVALIDARG);
    }
    m_scene->view.CenterOn(QPointF(wx, wy));
    Repaint();
  });
  AddMethod(56, u"ZoomToArea", [this](CDispArgs& a, COleVariant&) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const long system = a.Long(4);
    // Both corners are converted before the view changes; after a zoom the second one would be
    // read at a different scale.
    if (!m_scene->view.Transform(a.Long(0), a.Long(1), system, &x1, &y1, CViewTransform::World) ||
        !m_scene->view.Transform(a.Long(2), a.Long(3), system, &x2, &y2, CViewTransform::World)) {
      throw COleException(E_INVALIDARG);
    }
    m_scene->view.ZoomToArea(x1, y1, x2, y2);
    Repaint();
  });
  AddMethod(61, u"ResetZoom", [this](CDispArgs&, COleVariant&) {
    // Without a display the view returns to the home extent it already has.
    m_scene->view.Reset(m_scene->document ? m_scene->document->HomeExtent() : m_scene->view.Home());
    Repaint();
  });
  AddMethod(62, u"TransformPoint", [this](CDispArgs& a, COleVariant& r) { Transform(a, r, 1); });
  AddMethod(63, u"TransformRect", [this](CDispArgs& a, COleVariant& r) { Transform(a, r, 2); });
  AddMethod(74, u"PanByOffset", [this](CDispArgs& a, COleVariant& r) { PanByOffset(a, r); });
  AddMethod(78, u"GetAnchorRectangle", [this](CDispArgs& a, COleVariant&) {
    // All four outputs are set even when there is no extent, then to 0. QRect counts its right and
    // bottom edges as inside: left 0 with width 100 gives right 99.
    const QRect home = m_scene->document ? m_scene->document->HomeExtent() : QRect();
    a.SetLong(0, home.isNull() ? 0 : home.left());
    a.SetLong(1, home.isNull() ? 0 : home.top());
    a.SetLong(2, home.isNull() ? 0 : home.right());
    a.SetLong(3, home.isNull() ? 0 : home.bottom());
  });
}

// TransformPoint (x, y, from, out x, out y, to) and TransformRect (x1, y1, x2, y2, from, 4 outs, to): each
// point converts on its own.
void CDisplayControl::Transform(CDispArgs& args, COleVariant& result, int points) {
  // The positions follow from the number of points. One point: from is argument 2, the outputs are
  // 3 and 4, to is 5. Two points: from is 4, the outputs are 5 to 8, to is 9.
  const UINT from = 2 * points;
  const UINT firstOut = from + 1;
  const UINT to = firstOut + 2 * points;
  if (!RequireDisplay()) {
    result = Bool(false);
    return;
  }
  for (int p = 0; p < points; ++p) {
    double x = 0, y = 0;
    if (!m_scene->view.Transform(args.Long(2 * p), args.Long(2 * p + 1), args.Long(from), &x, &y, args.Long(to))) {
      result = Bool(false);
      return;
    }
    // Each point is written as soon as it is converted, so callers should use the outputs only
    // when the result is true.
    args.SetLong(firstOut + 2 * p, Round(x));
    args.SetLong(firstOut + 2 * p + 1, Round(y));
  }
  result = Bool(true);
}

// The visible centre moves to (c - dx, c + dy) in pixel and client units, (c + dx, c + dy) in world units.
void CDisplayControl::PanByOffset(CDispArgs& args, COleVariant& result) {
  const double dx = args.Long(0);
  const double dy = args.Long(1);
  const long system = args.Long(2);
  // Reports false where PanToPoint throws, and does so before the view is changed.
  if (!CViewTransform::IsKnownSystem(system) || !RequireDisplay()) {
    result = Bool(false);
    return;
  }
  const double s = m_scene->view.AbsoluteScaleFactor();
  QPointF center = m_scene->view.Center();
  if (system == CViewTransform::World) center += QPointF(dx, dy);
  // Dividing by the scale turns the offset into world units. At scale 2, an offset of (10, 4)
  // moves the centre by (-5, 2) when given in pixel units and by (-5, -2) in client units, as the
  // y axes of the two systems run in opposite directions. In world units it is added unscaled.
  if (system == CViewTransform::Pixel) center += QPointF(-dx / s, dy / s);
  if (system == CViewTransform::Client) center += QPointF(-dx / s, -dy / s);
  m_scene->view.CenterOn(center);
  Repaint();
  result = Bool(true);
}

QString CDisplayControl::BaseFolder() const {
  const QString prefix = GetStored(35).ToString().qstr();
  // No prefix means no base folder, and the parser then gets an empty one.
  if (prefix.isEmpty()) return QString();
  return CDisplayFileParser::ResolveNative(prefix, QString());
}

void CDisplayControl::LoadViewFile(const QString& name) {
  // An empty name unloads the display. The signal variables and the picked object go with it, so
  // nothing of the old document is read or handed out through PickedObject afterwards.
  if (name.isEmpty()) {
    m_texts.Clear();
    m_scene->document.reset();
    m_viewFile.clear();
    m_signalVariables.clear();
    m_picked.reset();
    m_pickedOwner.reset();
    Repaint();
    return;
  }
  std::shared_ptr<CDisplayDocument> doc;
  try {
    CDisplayFileParser parser;
    // The result goes into a local pointer, so when the parser throws, the scene, the signal
    // variables and the view are still those of the display shown.
    doc = parser.Load(name, BaseFolder());
  } catch (const CDisplayFileParser::Error& e) {
    // The event goes out before the exception, so the container learns the file and line even
    // where the script that made the put swallows the failure. The requested name stands in when
    // the error names no file.
    FireError(e.Text(), e.Line(), QStringLiteral("load failed"), e.File().isEmpty() ? name : e.File());
    throw COleDispatchException(E_FAIL, CString(e.Text()));
  }
  // The texts laid out for the display shown before are not drawn again: a shift of display switches would
  // fill the cache with them.
  m_texts.Clear();
  m_scene->document = doc;
  // These entries belong to the display before; while any remain, Paint and PickRenderer treat
  // priority as active.
  m_scene->priorityResolution.clear();
  m_viewFile = name;
  m_picked.reset();
  m_pickedOwner.reset();
  m_signalVariables.clear();
  // Has to come before UpdateValues, which reads only the variables in this list.
  doc->CollectSignalVariables(&m_signalVariables);
  m_scene->view.Reset(doc->HomeExtent());
  // Reads the signals before the first paint is asked for, so the display comes up with current
  // values. Event 1 therefore reaches the container ahead of the two load events below.
  UpdateValues();
  m_sinceUpdate.invalidate();  // the first values of a display are no update to space the next one from
  Repaint();
  AnnounceDisplayObjectsChanged(m_widget.data());
  // Fired last, when document, view and values are all in place, so a handler can work with the
  // new display at once.
  FireEvent(-609, {});
  FireEvent(7, {});
}

void CDisplayControl::SetClutFile(const QString& name) {
  if (name.isEmpty()) {
    m_clutFile.clear();
    m_scene->colors.Reset();
    Repaint();
    return;
  }
  if (name == m_clutFile) return;  // the same table: put "" first to force a reload
  // The colour table is looked for next to the loaded display, or in the prefix folder while none
  // is loaded.
  const QString folder = m_scene->document ? QFileInfo(m_scene->document->file).absolutePath() : BaseFolder();
  const QString native = CDisplayFileParser::ResolveNative(name, folder);
  CColorTable table;
  QString error;
  // Loads into a trial table first, so that a file that cannot be read leaves the scene's colours
  // untouched; only then is the scene's own table reset and filled.
  if (native.isEmpty() || !table.Load(native, &error)) {
    // A name that maps to no path never reaches Load, so no error text exists yet and one is made
    // here.
    if (error.isEmpty()) error = QStringLiteral("%1: cannot map the colour table name").arg(name);
    FireError(error, 0, QStringLiteral("colour table"), name);
    throw COleDispatchException(E_FAIL, CString(error));
  }
  m_scene->colors.Reset();
  m_scene->colors.Load(native, nullptr);
  m_clutFile = name;
  Repaint();
}

void CDisplayControl::FireError(const QString& message, long code, const QString& why, const QString& where) {
  // The severity is 2 for each error raised here; the code is the line in the file for a failed
  // load and 0 for a colour table.
  FireEvent(9, {COleVariant(CString(message)), COleVariant(2L), COleVariant(code), COleVariant(CString(why)),
                COleVariant(CString(where))});
}

void CDisplayControl::ApplyTimers() {
  if (m_autoUpdate && m_updatePeriod > 0) {
    // Starting a running timer begins its period anew. Periods under 50 ms are raised to 50 for
    // the timer alone: a put of 10 runs at 50 but still reads back as 10.
    m_updateTimer.start(static_cast<int>(std::max(50L, m_updatePeriod)));
  } else {
    m_updateTimer.stop();
    m_changeTimer.stop();
  }
  if (m_blinkPeriod > 0) {
    m_blinkTimer.start(static_cast<int>(std::max(100L, m_blinkPeriod)));
  } else {
    m_blinkTimer.stop();
    // The timer may have been stopped in the off phase; without this, later paints would keep
    // drawing that phase.
    m_blinkOn = true;
  }
}

void CDisplayControl::OnSourceChanged() {
  // A change timer that is already running will cover this change too, so a burst of changes leads
  // to a single update.
  if (!m_autoUpdate || m_updatePeriod <= 0 || !m_scene->document || m_changeTimer.isActive()) return;
  const qint64 period = std::max(50L, m_updatePeriod);
  // With a period of 1000, an update 300 ms ago gives a delay of 700, and one 1500 ms ago gives 0.
  // With no update since the load, the full period counts as passed, so the delay is 0 as well.
  // Even then the update runs from the event loop and not inside the source's call.
  const qint64 since = m_sinceUpdate.isValid() ? m_sinceUpdate.elapsed() : period;
  m_changeTimer.start(static_cast<int>(std::max<qint64>(0, period - since)));
}

bool CDisplayControl::UpdateValues() {
  if (!m_scene->document) return false;
  // The periodic update counts from the latest update, whatever started it.
  m_sinceUpdate.start();
  // This pass reads every signal, so an update still waiting for an earlier change has nothing
  // left to do.
  m_changeTimer.stop();
  // Restarts the full period, so that a periodic update does not follow right behind one that a
  // change set off.
  if (m_updateTimer.isActive()) m_updateTimer.start();
  auto source = CDisplayValueSources::Current();
  bool changed = false;
  for (const auto& variable : m_signalVariables) {
    QVariant value;
    QVariant converted;
    // Reading and converting to the variable's kind must both succeed; a value of the wrong kind
    // is treated like a missing one.
    const bool answered = source->Read(variable->signal, &value) &&
                          CDisplayVariableObject::ConvertTo(value, variable->kind, &converted);
    // A signal with no source keeps its start value, marked so that it does not look live.
    if (!answered) {
      // Only the step from available to unavailable counts as a change, so a signal that stays
      // without an answer does not cause a repaint at each period.
      changed = changed || variable->available;
      variable->available = false;
      continue;
    }
    // An equal value still goes on when the variable was unavailable, because its mark has to be
    // taken off and drawn.
    if (converted == variable->value && variable->available) continue;
    variable->value = converted;
    variable->available = true;
    changed = true;
  }
  if (changed) {
    // Mappings depend on the variables, so they are carried out after the whole list is read and
    // before the repaint.
    m_scene->document->PropagateMappings();
    Repaint();
  }
  // Fires after each pass, also one that changed nothing; callers who need to know use the return
  // value.
  FireEvent(1, {});
  return changed;
}

void CDisplayControl::Blink() {
  m_blinkOn = !m_blinkOn;
  Repaint();
}

void CDisplayControl::Repaint() {
  // Only schedules a paint, and Qt merges requests made before it runs, so calling this after each
  // small change costs little.
  if (m_widget) m_widget->update();
}

void CDisplayControl::Paint(QPainter& painter) {
  SyncSize();
  if (!m_scene->document) {
    painter.fillRect(QRect(QPoint(0, 0), m_scene->view.ClientSize()), Qt::black);
    return;
  }
  CDisplayRenderer::Options options;
  options.blinkOn = m_blinkOn;
  options.visibilityPriority = m_scene->VisibilityPriority();
  options.priorityActive = !m_scene->priorityResolution.empty();
  // The cache belongs to the control, since the renderer is made anew for each paint and could not
  // keep laid-out texts from one to the next.
  options.texts = &m_texts;
  CDisplayRenderer(m_scene->colors, options).Render(painter, *m_scene->document, m_scene->view);
}

QImage CDisplayControl::RenderImage() {
  SyncSize();
  QImage image(m_scene->view.ClientSize(), QImage::Format_RGB32);
  QPainter painter(&image);
  Paint(painter);
  return image;
}

void CDisplayControl::OnResize(const QSize& size) {
  // Resizes the widget only when its size differs, so a call that reports the widget's own new
  // size does not resize it again.
  if (m_widget && m_widget->size() != size) m_widget->resize(size);
  m_scene->view.SetClientSize(size);
  Repaint();
}

void CDisplayControl::OnMouse(MouseKind kind, const QMouseEvent& event) {
  const QPointF at = event.position();
  const long x = Round(at.x());
  const long y = Round(at.y());
  const short shift = ShiftOf(event.modifiers());
  SyncSize();
  AddRef();  // a handler may release the control
  if (m_scene->document) {
    // Picks at each mouse event, moves included, so that PickedObject already names the object
    // under the pointer when a handler asks. Empty ground clears it.
    m_picked = PickRenderer().Pick(*m_scene->document, m_scene->view, at);
    m_pickedOwner = m_picked ? m_scene->document : nullptr;
  }
  switch (kind) {
    case MouseDown: {
      const short button = ButtonOf(event.button());
      // An object is clicked when the button goes up over the object it went down on.
      const bool clickable = (button == 1 || button == 2) && m_picked;
      m_pressed = clickable ? m_picked : nullptr;
      m_pressedOwner = clickable ? m_pickedOwner : nullptr;
      m_pressedButton = clickable ? button : 0;
      FireEvent(-605, {COleVariant(button), COleVariant(shift), COleVariant(x), COleVariant(y)});
      break;
    }
    case MouseUp: {
      const short button = ButtonOf(event.button());
      // The release must match in button, object and document: left down and right up is no click,
      // nor is a release over a neighbouring object.
      const bool clicked = button != 0 && button == m_pressedButton && m_picked == m_pressed &&
                           m_pickedOwner == m_pressedOwner;
      // Taken into locals, and the members cleared, before any event goes out: a handler may load
      // another display, and the click must still name the object that was pressed, with the
      // document it came from.
      const CDisplayDocument::ObjectPtr object = clicked ? m_pressed : nullptr;
      const std::shared_ptr<CDisplayDocument> owner = clicked ? m_pressedOwner : nullptr;
      m_pressed.reset();
      m_pressedOwner.reset();
      m_pressedButton = 0;
      // The release first, so that the container ends its drag, band or pan before it hears of the click;
      // whether the distance still makes a click is the container's to judge.
      FireEvent(-607, {COleVariant(button), COleVariant(shift), COleVariant(x), COleVariant(y)});
      // Goes out at each release, over empty ground too; only event 10 depends on an object.
      FireEvent(-600, {});
      if (object) {
        auto* dispatch = new CDisplayGraphicObject(m_scene, owner, object, QTransform());
        FireEvent(10, {COleVariant(button), COleVariant(x), COleVariant(y), COleVariant::FromDispatch(dispatch, false),
                       COleVariant(CString(object->name))});
      }
      break;
    }
    case MouseMove:
      // Qt reports no single button for a move, so the set of held buttons is passed in its place.
      FireEvent(-606, {COleVariant(ButtonsOf(event.buttons())), COleVariant(shift), COleVariant(x), COleVariant(y)});
      break;
    case MouseDoubleClick:
      FireEvent(-601, {});
      break;
  }
  // May drop the last reference and destroy the control, so no member may be used after it.
  Release();
}

// Has to take the same priority settings as Paint, or a click could find an object that the window
// does not draw. The blink phase is not passed on.
CDisplayRenderer CDisplayControl::PickRenderer() const {
  CDisplayRenderer::Options options;
  options.visibilityPriority = m_scene->VisibilityPriority();
  options.priorityActive = !m_scene->priorityResolution.empty();
  return CDisplayRenderer(m_scene->colors, options);
}

std::vector<std::pair<CDisplayDocument::ObjectPtr, QRect>> CDisplayControl::NamedObjects() const {
  std::vector<std::pair<CDisplayDocument::ObjectPtr, QRect>> named;
  if (!m_scene->document) return named;
  for (const CDisplayDocument::ObjectPtr& object : m_scene->document->objects) {
    if (object->name.isEmpty() || !object->detectable || object->erased) continue;
    // Rounds outward to whole pixels: a box from 1.2 to 3.7 becomes one from 1 to 4, so no part of
    // the object falls outside.
    named.emplace_back(object, CDisplayRenderer::ObjectBox(*object, m_scene->view).toAlignedRect());
  }
  return named;
}

QStringList CDisplayControl::Texts() const {
  QStringList texts;
  if (!m_scene->document) return texts;
  for (const CDisplayDocument::ObjectPtr& object : m_scene->document->objects) {
    // Asks for neither a name nor detectability, unlike NamedObjects, so plain labels are read out
    // as well.
    if (object->type == CDisplayDocument::Text && !object->erased && !object->text.isEmpty()) texts << object->text;
  }
  return texts;
}

bool CDisplayControl::Shows(const CDisplayDocument::ObjectPtr& object) const {
  if (!object || !m_scene->document) return false;
  const auto& objects = m_scene->document->objects;
  // Compares pointers and not names, so an object kept from an earlier display is not mistaken for
  // one of the same name in the current display.
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

void CDisplayControl::OnKey(bool down, const QKeyEvent& event) {
  // Kept in a local because the event passes its address; it outlives the FireEvent calls below.
  short key = static_cast<short>(CWidgetBridge::VirtualKeyOf(event));
  const short shift = ShiftOf(event.modifiers());
  AddRef();
  if (down) {
    FireEvent(-602, {ShortRef(&key), COleVariant(shift)});
    // Keys that produce no text, such as Shift or the arrows, raise only the key down event. From
    // longer text only the first UTF-16 unit is passed.
    if (!event.text().isEmpty()) {
      short character = static_cast<short>(event.text().at(0).unicode());
      FireEvent(-603, {ShortRef(&character)});
    }
  } else {
    FireEvent(-604, {ShortRef(&key), COleVariant(shift)});
  }
  Release();
}
