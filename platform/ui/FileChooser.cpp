#include "platform/ui/FileChooser.h"

#include "platform/fs/PathMap.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <mutex>

namespace {

std::mutex g_mutex;
platform::ui::FileChooserAnswerer g_answerer;
std::vector<platform::ui::FileChooserRequest> g_shown;
constexpr std::size_t kMaxRecorded = 64;
// The choosers open on the UI thread, innermost last.
std::vector<QPointer<QFileDialog>> g_open;

void Record(const platform::ui::FileChooserRequest& request) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_shown.size() >= kMaxRecorded) g_shown.erase(g_shown.begin());
  g_shown.push_back(request);
}

// "Displays (*.v)|*.v|All (*.*)|*.*|" -> "Displays (*.v)" and "All (*.*)" with their patterns.
QStringList NameFilters(const CString& filter) {
  const QStringList parts = filter.qstr().split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    // The dialog reads the patterns from the description's last parentheses, which the description often
    // shows already ("Displays (*.v)"): those are replaced by the patterns that count.
    QString description = parts[i].trimmed();
    if (description.endsWith(')') && description.contains('(')) {
      description = description.left(description.lastIndexOf('(')).trimmed();
    }
    out << QString("%1 (%2)").arg(description, patterns);
  }
  return out;
}

QColor ColorOf(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void Dress(QFileDialog& dialog, const platform::ui::FileChooserRequest& request) {
  QPalette palette = dialog.palette();
  if (request.backColor != platform::ui::FileChooserRequest::kKeepColor) {
    palette.setColor(QPalette::Window, ColorOf(request.backColor));
  }
  if (request.textColor != platform::ui::FileChooserRequest::kKeepColor) {
    palette.setColor(QPalette::WindowText, ColorOf(request.textColor));
  }
  dialog.setPalette(palette);
  if (request.font && request.font->GetSafeHandle()) dialog.setFont(*CFont::ToQFont(request.font->GetSafeHandle()));
}

// The views of the locked chooser: no editing, dragging, dropping or context menu. Run at the start and after
// every change of folder.
void LockViews(QFileDialog& dialog) {
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setAcceptDrops(false);
    view->viewport()->setAcceptDrops(false);
    view->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  if (auto* newFolder = dialog.findChild<QToolButton*>("newFolderButton")) newFolder->hide();
}

bool InItemView(QWidget* w, const QWidget* dialog) {
  for (; w && w != dialog; w = w->parentWidget()) {
    if (qobject_cast<QAbstractItemView*>(w)) return true;
  }
  return false;
}

// Swallows, for the widgets of one locked chooser, the keys and clicks that would change files: an event
// filter of the application rather than shortcuts, so no key of the program's own menus is taken twice.
class ChooserLock : public QObject {
 public:
  explicit ChooserLock(QFileDialog* dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
  ~ChooserLock() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !m_dialog || w->window() != m_dialog) return false;
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!Swallowed(static_cast<QKeyEvent*>(event), w)) return false;
        // An accepted override keeps every shortcut from running; the key press then ends here too.
        event->accept();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && InItemView(w, m_dialog);
      case QEvent::ContextMenu: return InItemView(w, m_dialog);
      default: return false;
    }
  }

 private:
  bool Swallowed(const QKeyEvent* key, QWidget* w) const {
    const int k = key->key();
    const Qt::KeyboardModifiers m = key->modifiers();
    if (k == Qt::Key_Delete) return InItemView(w, m_dialog);
    if (m & Qt::ControlModifier) {
      switch (k) {
        case Qt::Key_C: case Qt::Key_D: case Qt::Key_N: case Qt::Key_V: case Qt::Key_X: case Qt::Key_Y:
        case Qt::Key_Z: return true;
        default: break;
      }
    }
    return (m & Qt::AltModifier) && (k == Qt::Key_Return || k == Qt::Key_Enter);
  }

  QPointer<QFileDialog> m_dialog;
};

// Lists, of a file system model, what lies in one folder and the folders on the way to it.
class InsideFolderFilter : public QSortFilterProxyModel {
 public:
  InsideFolderFilter(const QString& folder, QObject* parent) : QSortFilterProxyModel(parent), m_folder(folder) {
    m_onTheWay << QDir::cleanPath(folder) + "/";
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty()) m_onTheWay << canonical + "/";
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QString path = files->filePath(files->index(row, 0, parent));
    const QString asFolder = path.endsWith('/') ? path : path + "/";
    for (const QString& way : m_onTheWay) {
      if (way.startsWith(asFolder)) return true;
    }
    return platform::fs::LiesInFolder(path, m_folder);
  }

 private:
  QString m_folder;
  QStringList m_onTheWay;
};

// The chooser; with a folder to keep inside (native), it takes no name that leads out of it.
class ChooserDialog : public QFileDialog {
 public:
  ChooserDialog(QWidget* parent, const platform::ui::FileChooserRequest& request)
      : QFileDialog(parent, request.title.qstr()),
        m_inside(platform::fs::ToNative(request.keepInside)),
        m_refusal(request.refusal),
        m_owner(request.owner) {}

  bool Confined() const { return !m_inside.isEmpty(); }
  bool Allows(const QString& native) const { return !Confined() || platform::fs::LiesInFolder(native, m_inside); }
  const QString& Inside() const { return m_inside; }

  void accept() override {
    for (const QString& file : selectedFiles()) {
      if (Allows(file)) continue;
      if (auto* name = findChild<QLineEdit*>("fileNameEdit")) name->clear();
      for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        if (view->selectionModel()) view->selectionModel()->clearSelection();
      }
      setDirectory(m_inside);
      if (!m_refusal.IsEmpty()) ::MessageBox(m_owner, m_refusal, nullptr, MB_OK | MB_ICONINFORMATION);
      return;
    }
    QFileDialog::accept();
  }

 private:
  QString m_inside;
  CString m_refusal;
  HWND m_owner;
};

// Keeps the chooser in its folder: only that folder is listed and offered, and any way out (the parent
// button, the folder list, a typed folder) leads back into it.
void Confine(ChooserDialog& dialog) {
  dialog.setProxyModel(new InsideFolderFilter(dialog.Inside(), &dialog));
  dialog.setSidebarUrls({QUrl::fromLocalFile(dialog.Inside())});
  dialog.setHistory({});
  if (auto* files = dialog.findChild<QFileSystemModel*>()) {
    QObject::connect(
        files, &QFileSystemModel::rootPathChanged, &dialog,
        [d = &dialog](const QString& folder) {
          if (!d->Allows(folder)) d->setDirectory(d->Inside());
        },
        Qt::QueuedConnection);
  }
}

BOOL RunDialog(const platform::ui::FileChooserRequest& request, CString& chosen) {
  CWnd* owner = CWnd::FromHandle(request.owner);
  QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
  // A folder to keep inside that has no mapping leaves nothing to choose.
  if (!request.keepInside.IsEmpty() && platform::fs::ToNative(request.keepInside).isEmpty()) return FALSE;
  // On the heap: the owner's window may go while the dialog is open, and takes its children along.
  QPointer<ChooserDialog> owned(new ChooserDialog(parent, request));
  ChooserDialog& dialog = *owned;
  // The program's own dialog, so the folders shown are the mapped drives, not a desktop portal's view.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.Confined()) Confine(dialog);
  QString folder = platform::fs::ToNative(request.folder);
  if (!dialog.Allows(folder)) folder = dialog.Inside();
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (!request.fileName.IsEmpty()) dialog.selectFile(request.fileName.qstr());
  const QStringList filters = NameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultSuffix.IsEmpty()) dialog.setDefaultSuffix(request.defaultSuffix.qstr());
  if (!request.okCaption.IsEmpty()) dialog.setLabelText(QFileDialog::Accept, request.okCaption.qstr());
  Dress(dialog, request);
  std::unique_ptr<ChooserLock> lock;
  if (request.locked) {
    dialog.setOption(QFileDialog::ReadOnly, true);  // the model itself refuses renames and deletions
    LockViews(dialog);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [d = owned.data()] { LockViews(*d); });
    lock = std::make_unique<ChooserLock>(owned.data());
  }
  const QPointer<QFileDialog> open(owned.data());
  g_open.push_back(open);
  const bool accepted = platform::ui::RunModalDialog(owned) == QDialog::Accepted;
  g_open.erase(std::remove(g_open.begin(), g_open.end(), open), g_open.end());
  lock.reset();
  if (!owned) return FALSE;
  const QStringList selected = dialog.selectedFiles();
  const bool allowed = !selected.isEmpty() && dialog.Allows(selected.front());
  delete owned.data();
  if (!accepted || !allowed) return FALSE;
  const QString native = QDir::cleanPath(selected.front());
  const CString path = platform::fs::FromNative(native);
  // A file outside every mapped drive has no program path; the program could not open it either.
  if (path.IsEmpty()) return FALSE;
  chosen = path;
  return TRUE;
}

}  // namespace

namespace platform::ui {

BOOL ShowFileChooser(const FileChooserRequest& request, CString& chosen) {
  FileChooserAnswerer answerer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    answerer = g_answerer;
  }
  Record(request);
  if (answerer) return answerer(request, chosen);
  return RunDialog(request, chosen);
}

void CloseFileChoosers() {
  for (auto it = g_open.rbegin(); it != g_open.rend(); ++it) {
    if (*it) (*it)->reject();
  }
}

void SetFileChooserAnswerer(FileChooserAnswerer answerer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_answerer = std::move(answerer);
}

std::vector<FileChooserRequest> ShownFileChoosers() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_shown;
}

void ClearShownFileChoosers() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_shown.clear();
}

}  // namespace platform::ui
