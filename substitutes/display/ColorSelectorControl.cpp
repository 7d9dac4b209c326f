/*
 * Draws the palette as a clickable grid and offers the chosen colour and the colour table to the
 * container as automation properties. The control holds the state; its window only asks it for
 * cells, colours and the current index. A click travels from the window through IndexAt to Pick,
 * which stores the index, repaints and raises the event. Control and window can each go first, so
 * the control watches the window through a QPointer and detaches itself from it when destroyed.
 */
#include "substitutes/display/ColorSelectorControl.h"

#include "platform/com/OleException.h"
#include "platform/fs/PathMap.h"
#include "protocol/DisplayIds.h"
#include "substitutes/display/DisplayColorObject.h"
#include "substitutes/display/DisplayFileParser.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// The selector's window: paints the grid of its control and passes left clicks on.
class CColorSelectorWidget : public QWidget {
 public:
  CColorSelectorWidget(CColorSelectorControl* control, QWidget* parent) : QWidget(parent), m_control(control) {}
  void Detach() { m_control = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_control == nullptr) return;
    for (int index = 0; index < dvengine::kPaletteSize; ++index) {
      // One pixel is left free on each side. The outline below is one less in width and height
      // because drawRect with a one-pixel pen covers one pixel more than its rectangle: a 16-pixel
      // cell fills 14 pixels and is outlined with a size of 13.
      const QRect cell = m_control->CellRect(index).adjusted(1, 1, -1, -1);
      painter.fillRect(cell, m_control->Palette().Color(index));
      painter.setPen(QColor(96, 96, 96));
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // Framed after the loop, so that neighbouring cells do not paint over the frame.
    if (m_control->CurrentIndex() >= 0) {
      painter.setPen(QPen(Qt::black, 2));
      painter.drawRect(m_control->CellRect(m_control->CurrentIndex()).adjusted(0, 0, -1, -1));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (m_control == nullptr || event->button() != Qt::LeftButton) return;
    const int index = m_control->IndexAt(event->position().toPoint());
    if (index >= 0) m_control->Pick(index);
  }

 private:
  CColorSelectorControl* m_control;
};

}  // namespace

CLSID CColorSelectorControl::Clsid() { return platform::com::GuidFromText(dvengine::kColorSelectorClsid); }

IID CColorSelectorControl::EventsIid() { return platform::com::GuidFromText(dvengine::kColorSelectorEventsIid); }

CColorSelectorControl::CColorSelectorControl(QWidget* parent) {
  AddConnectionPoint(EventsIid());
  m_widget = new CColorSelectorWidget(this, parent);
  // With a parent, Qt deletes the window along with that parent; without one the control must do
  // it.
  m_ownsWidget = parent == nullptr;
  if (m_ownsWidget) m_widget->resize(kColumns * 16, kColumns * 16);
  AddProperty(
      dvengine::kColorSelectorColor, u"Color",
      [this](CDispArgs&, COleVariant& r) {
        // Until a colour has been set or picked, index 7 is reported, although CurrentIndex stays
        // -1 and no cell is framed.
        r = COleVariant::FromDispatch(new CDisplayColorObject(m_current < 0 ? 7 : m_current), false);
      },
      [this](CDispArgs&, const COleVariant& v) {
        if (v.vt != VT_DISPATCH || v.pdispVal == nullptr) throw COleException(E_INVALIDARG);
        COleVariant index;
        DISPPARAMS none{};
        // The index is read through dispatch member 4, so an object of another class that answers
        // it works too. All checks come before m_current changes, so a refused value keeps the old
        // colour. Setting the property raises no event; only Pick does.
        if (FAILED(v.pdispVal->Invoke(4, DISPATCH_PROPERTYGET, &none, &index, nullptr))) {
          throw COleException(E_INVALIDARG);
        }
        const LONG value = index.ToLong();
        if (value < 0 || value > dvengine::kPaletteLast) throw COleException(E_INVALIDARG);
        m_current = static_cast<int>(value);
        if (m_widget) m_widget->update();
      });
  AddProperty(
      dvengine::kColorSelectorClutFile, u"ClutFile", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_clutFile); },
      [this](CDispArgs&, const COleVariant& v) { SetClutFile(v.ToString()); });
}

CColorSelectorControl::~CColorSelectorControl() {
  if (auto* widget = static_cast<CColorSelectorWidget*>(m_widget.data())) {
    // A window that stays under its parent then paints just its background and ignores clicks.
    widget->Detach();
    if (m_ownsWidget) delete widget;
  }
}

HRESULT CColorSelectorControl::FindConnectionPoint(REFIID, IConnectionPoint** point) {
  // One event interface, whatever id the container knows it by.
  return CDispatchObject::FindConnectionPoint(EventsIid(), point);
}

QWidget* CColorSelectorControl::Widget() const { return m_widget.data(); }

QRect CColorSelectorControl::CellRect(int index) const {
  const QSize size = m_widget ? m_widget->size() : QSize(kColumns, kColumns);
  // Whole-pixel cells: a window 100 by 100 has cells of 6, so index 37 (column 5, row 2) starts at
  // 30, 12, and the last 4 pixels at the right and bottom belong to no cell. The minimum of 1
  // keeps cells from vanishing in a tiny window.
  const int width = std::max(1, size.width() / kColumns);
  const int height = std::max(1, size.height() / kColumns);
  return QRect((index % kColumns) * width, (index / kColumns) * height, width, height);
}

int CColorSelectorControl::IndexAt(const QPoint& point) const {
  // Searches the same rectangles that are painted, so clicks and drawing cannot disagree.
  for (int index = 0; index < dvengine::kPaletteSize; ++index) {
    if (CellRect(index).contains(point)) return index;
  }
  return -1;
}

void CColorSelectorControl::Pick(int index) {
  if (index < 0 || index > dvengine::kPaletteLast) return;
  // Set before the event, so a handler that reads the Color property already sees the new index.
  m_current = index;
  if (m_widget) m_widget->update();
  AddRef();  // a handler may close the dialog and release the control
  FireEvent(dvengine::kColorSelectorClicked, {COleVariant::FromDispatch(new CDisplayColorObject(index), false)});
  Release();
}

void CColorSelectorControl::SetClutFile(const CString& name) {
  m_clutFile = name;
  // Load writes over the colours already present, so without this reset entries of the previous
  // table would remain. The name is kept even if the file cannot be read.
  m_palette.Reset();
  if (!name.IsEmpty()) {
    const QString native = CDisplayFileParser::ResolveNative(name.qstr(), QString());
    // A table that cannot be read leaves the built-in palette, as the engine does.
    if (!native.isEmpty()) m_palette.Load(native, nullptr);
  }
  if (m_widget) m_widget->update();
}
