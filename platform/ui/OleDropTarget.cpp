/*
 * Carries Qt's drag-and-drop events on one widget over to the virtual calls of a drop target.
 * Register creates an event filter on the window's widget; the filter repacks each enter, move and
 * drop as a data object and a point, calls the target and turns its answer back into Qt's accept
 * or ignore. The effect answered to the last enter or move is kept in the filter and becomes the
 * effect passed to the drop. Revoke, which the destructor also calls, destroys the filter and ends
 * the registration.
 */
#include "platform/ui/OleDropTarget.h"

#include "platform/fs/PathMap.h"
#include "platform/ui/WindowMessageDefs.h"
#include "platform/ui/Wnd.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// The file flag follows local URLs, not mapped paths: a drag of two local files of which one maps
// to an empty path gives a list of one and TRUE, while a drag of web links alone gives an empty
// list and FALSE.
COleDataObject DataOf(const QMimeData* mime) {
  if (!mime) return COleDataObject();
  std::vector<CString> files;
  bool localFiles = false;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    localFiles = true;
    const CString path = platform::fs::FromNative(url.toLocalFile());
    if (!path.IsEmpty()) files.push_back(path);
  }
  return COleDataObject(std::move(files), localFiles ? TRUE : FALSE, CString(mime->text()), mime->hasText() ? TRUE : FALSE);
}

DWORD KeyStateOf(const QDropEvent* event) {
  DWORD state = 0;
  if (event->buttons() & Qt::LeftButton) state |= MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) state |= MK_RBUTTON;
  if (event->buttons() & Qt::MiddleButton) state |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) state |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

// An effect may combine bits, but Qt takes one action, so copy wins over move and move over link:
// 3 (copy and move) gives CopyAction.
Qt::DropAction ActionOf(DROPEFFECT effect) {
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

}  // namespace

COleDataObject::COleDataObject(std::vector<CString> files, BOOL hasFileList, CString text, BOOL hasText)
    : m_files(std::move(files)), m_hasFileList(hasFileList), m_text(std::move(text)), m_hasText(hasText) {}

BOOL COleDataObject::GetText(CString& text) const {
  if (!m_hasText) return FALSE;
  text = m_text;
  return TRUE;
}

// Watches the registered window's widget and turns Qt's drag events into the target's calls.
class COleDropTarget::Filter : public QObject {
 public:
  Filter(COleDropTarget& target, HWND hwnd, QWidget* widget) : m_target(target), m_hwnd(hwnd), m_widget(widget) {
    widget->installEventFilter(this);
    widget->setAcceptDrops(true);
    // The children give their drags to the window: a drop anywhere on it is the window's.
    for (QWidget* child : widget->findChildren<QWidget*>()) child->setAcceptDrops(false);
  }
  ~Filter() override {
    // The QPointer is null once Qt has destroyed the widget, so a filter that outlives its window
    // touches nothing here.
    if (m_widget) {
      m_widget->removeEventFilter(this);
      m_widget->setAcceptDrops(false);
    }
  }
  // The handle is looked up on each event and its widget compared, so a destroyed window, or a
  // handle that now names another one, yields null and the target is not called.
  CWnd* Window() const {
    CWnd* wnd = CWnd::FromHandle(m_hwnd);
    return wnd && m_widget && wnd->GetWidget() == m_widget ? wnd : nullptr;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_widget) return false;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        CWnd* wnd = Window();
        if (!wnd) return false;
        COleDataObject data = DataOf(drag->mimeData());
        const QPoint p = drag->position().toPoint();
        const DROPEFFECT effect = event->type() == QEvent::DragEnter
                                      ? m_target.OnDragEnter(wnd, &data, KeyStateOf(drag), CPoint(p.x(), p.y()))
                                      : m_target.OnDragOver(wnd, &data, KeyStateOf(drag), CPoint(p.x(), p.y()));
        m_lastEffect = effect;
        if (effect == DROPEFFECT_NONE) {
          drag->ignore();
        } else {
          drag->setDropAction(ActionOf(effect));
          drag->accept();
        }
        return true;
      }
      case QEvent::DragLeave:
        if (CWnd* wnd = Window()) m_target.OnDragLeave(wnd);
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        CWnd* wnd = Window();
        if (!wnd) return false;
        COleDataObject data = DataOf(drop->mimeData());
        const QPoint p = drop->position().toPoint();
        // With no effect on record the drop is passed on as a copy, so OnDrop never receives
        // DROPEFFECT_NONE from here.
        const DROPEFFECT effect = m_lastEffect == DROPEFFECT_NONE ? DROPEFFECT_COPY : m_lastEffect;
        if (m_target.OnDrop(wnd, &data, effect, CPoint(p.x(), p.y()))) {
          drop->setDropAction(ActionOf(effect));
          drop->accept();
        } else {
          drop->ignore();
        }
        return true;
      }
      default: return false;
    }
  }

 private:
  COleDropTarget& m_target;
  HWND m_hwnd;
  QPointer<QWidget> m_widget;
  DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

COleDropTarget::COleDropTarget() = default;

// Defined here, where Filter is complete; the unique_ptr in the class could not delete it from the
// header.
COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* wnd) {
  if (m_filter || !wnd || !wnd->GetWidget()) return FALSE;
  m_filter = std::make_unique<Filter>(*this, wnd->GetSafeHwnd(), wnd->GetWidget());
  return TRUE;
}

void COleDropTarget::Revoke() { m_filter.reset(); }

CWnd* COleDropTarget::GetRegisteredWindow() const { return m_filter ? m_filter->Window() : nullptr; }

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
