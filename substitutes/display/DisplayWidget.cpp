/*
 * Forwards paint, size, mouse and key events to the display control and holds no display state of
 * its own. Each handler tests m_control first, because Detach can clear it while the widget lives
 * on.
 */
#include "substitutes/display/DisplayWidget.h"

#include "substitutes/display/DisplayControl.h"

#include <QMouseEvent>
#include <QPainter>

CDisplayWidget::CDisplayWidget(CDisplayControl* control, QWidget* parent) : QWidget(parent), m_control(control) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is held, and the control would miss
  // plain hovering.
  setMouseTracking(true);
  // Qt no longer clears the background, so each paint must cover the whole widget. That is why a
  // detached widget fills itself with black.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Named for assistive tools (and the end-to-end run, which finds the display by it).
  setAccessibleName(QStringLiteral("Process display"));
}

void CDisplayWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_control == nullptr) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  m_control->Paint(painter);
}

void CDisplayWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_control != nullptr) m_control->OnResize(size());
}

void CDisplayWidget::mousePressEvent(QMouseEvent* event) {
  if (m_control != nullptr) m_control->OnMouse(CDisplayControl::MouseDown, *event);
}

void CDisplayWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (m_control != nullptr) m_control->OnMouse(CDisplayControl::MouseUp, *event);
}

void CDisplayWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_control != nullptr) m_control->OnMouse(CDisplayControl::MouseMove, *event);
}

void CDisplayWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_control != nullptr) m_control->OnMouse(CDisplayControl::MouseDoubleClick, *event);
}

void CDisplayWidget::keyPressEvent(QKeyEvent* event) {
  if (m_control != nullptr) m_control->OnKey(true, *event);
}

void CDisplayWidget::keyReleaseEvent(QKeyEvent* event) {
  if (m_control != nullptr) m_control->OnKey(false, *event);
}
