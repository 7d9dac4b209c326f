#include "substitutes/bar/BarWidget.h"

#include "platform/core/Handles.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/Font.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/Wnd.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarCustomization.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolBoxes.h"
#include "substitutes/bar/BarToolCollection.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeySequence>
#include <QMimeData>
#include <QUrl>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QWidgetAction>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Popup bands may open each other; a loop in a damaged layout must not recurse without end.
constexpr int kMaxMenuDepth = 8;
// The action property that names the tool an action stands for.
constexpr const char* kToolProperty = "corvaneBarTool";
// Set on the action that opens a submenu: it shows only the tool's caption and state.
constexpr const char* kSubmenuProperty = "corvaneBarSubmenu";
// The pictures an action or label shows (see PicturesKey).
constexpr const char* kPicturesProperty = "corvaneBarPictures";
// A menu's band, its depth among the menus, the tools it was filled with (see MenuShape), and the mark of a
// menu that is going away with the items of its parent menu.
constexpr const char* kMenuBandProperty = "corvaneBarMenuBand";
constexpr const char* kMenuDepthProperty = "corvaneBarMenuDepth";
constexpr const char* kMenuShapeProperty = "corvaneBarMenuShape";
constexpr const char* kMenuDroppedProperty = "corvaneBarMenuDropped";
// How far a pressed toolbar must be dragged before it moves.
constexpr int kDragDistance = 8;

// Captions of the default layout are string ids until the program localizes them; show them as they are.
QString Text(const CString& s) { return s.qstr(); }

// Tool style (property 27): 0 the bar's choice (a picture when the tool has one), 1 text only, 2 picture
// only, 3 picture and text.
using barctl::kToolStyle;
constexpr LONG kStyleTextOnly = 1;
constexpr LONG kStylePictureOnly = 2;
constexpr LONG kStylePictureAndText = 3;

// The tool's pictures as one icon: normal, pressed (selected), hover (active) and disabled.
QIcon IconOf(const CBarTool* tool) {
  const QImage normal = tool->Picture(0);
  if (normal.isNull()) return QIcon();
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
  const std::pair<LONG, QIcon::Mode> states[] = {{1, QIcon::Selected}, {2, QIcon::Active}, {3, QIcon::Disabled}};
  for (const auto& state : states) {
    const QImage image = tool->Picture(state.first);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image), state.second);
  }
  return icon;
}

// Names the pictures a tool shows as an icon (none when it shows text only): equal while they are the same.
QString PicturesKey(const CBarTool* tool) {
  if (tool->Get(kToolStyle).ToLong() == kStyleTextOnly) return QString();
  QString key;
  for (LONG state = 0; state <= 3; ++state) key += QString::number(tool->Picture(state).cacheKey()) + ',';
  return key;
}

// A pane or label shows the tool's picture when it has one, else the text.
void ShowOnLabel(QLabel* label, const QString& text, const CBarTool* tool) {
  const QImage picture = tool->Picture(0);
  if (picture.isNull()) {
    if (label->text() != text || !label->pixmap().isNull()) label->setText(text);
    label->setProperty(kPicturesProperty, QVariant());
    return;
  }
  const qint64 key = picture.cacheKey();
  if (label->property(kPicturesProperty).toLongLong() == key && !label->pixmap().isNull()) return;
  label->setPixmap(QPixmap::fromImage(picture));
  label->setProperty(kPicturesProperty, key);
}

// A pane the program coloured shows its colour (0x00BBGGRR) behind the text; 0 gives the pane its own look back.
void ShowPaneColour(QLabel* pane, ULONG colour) {
  if (colour == 0) {
    if (pane->autoFillBackground()) {
      pane->setAutoFillBackground(false);
      pane->setPalette(QPalette());
    }
    return;
  }
  const QColor wanted(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF));
  if (pane->autoFillBackground() && pane->palette().color(QPalette::Window) == wanted) return;
  pane->setAutoFillBackground(true);
  QPalette palette = pane->palette();
  palette.setColor(QPalette::Window, wanted);
  pane->setPalette(palette);
}

Qt::ToolButtonStyle ButtonStyle(const CBarTool* tool, bool hasIcon) {
  if (!hasIcon) return Qt::ToolButtonTextOnly;
  switch (tool->Get(kToolStyle).ToLong()) {
    case kStyleTextOnly: return Qt::ToolButtonTextOnly;
    case kStylePictureAndText: return Qt::ToolButtonTextBesideIcon;
    case kStylePictureOnly:
    default: return Qt::ToolButtonIconOnly;
  }
}

// The test hook of the end-to-end run: with CORVANE_TEST_BAR_MAP naming a folder, the process keeps
// "<folder>/bar-<pid>.txt" up to date with what its bars show, so that a test finds menus and tools by their
// names instead of by pixels. One line per item, tab-separated: the kind ("menubar", "menu" for the open
// popup, "tool" for toolbar items and status bar panes), the tool name, the caption (a combo box's shown
// entry, an edit field's text), the item's screen rectangle (x, y, width, height; in a menu a box's own), 1
// when enabled, and for a combo box its entry count (else -1).
QString MapLine(const char* kind, const QString& name, const QString& caption, const QRect& r, bool enabled,
                int entries) {
  QString text = caption;
  text.replace('\t', ' ').replace('\n', ' ').remove('&');
  return QString("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\n")
      .arg(kind, name, text)
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .arg(enabled ? 1 : 0)
      .arg(entries);
}

// A box's line shows what it shows: a combo box its chosen entry, an edit field its text.
QString BoxText(const QWidget* box) {
  if (const auto* combo = qobject_cast<const QComboBox*>(box)) return combo->currentText();
  if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->text();
  return QString();
}

int BoxEntries(const QWidget* box) {
  const auto* combo = qobject_cast<const QComboBox*>(box);
  return combo ? combo->count() : -1;
}

QString BarMapText() {
  QString text;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
      if (!bar->isVisible()) continue;
      for (QAction* action : bar->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QRect r = bar->actionGeometry(action);
        text += MapLine("menubar", action->objectName(), action->text(), QRect(bar->mapToGlobal(r.topLeft()), r.size()),
                        action->isEnabled(), -1);
      }
    }
    for (QToolBar* toolBar : window->findChildren<QToolBar*>()) {
      if (!toolBar->isVisible()) continue;
      for (QAction* action : toolBar->actions()) {
        QWidget* widget = toolBar->widgetForAction(action);
        if (widget == nullptr || !widget->isVisible() || action->isSeparator()) continue;
        const QString name = action->objectName().isEmpty() ? widget->objectName() : action->objectName();
        const bool box = qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget);
        text += MapLine("tool", name, box ? BoxText(widget) : action->text(),
                        QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()),
                        widget->isEnabled() && action->isEnabled(), BoxEntries(widget));
      }
    }
    for (QStatusBar* statusBar : window->findChildren<QStatusBar*>()) {
      if (!statusBar->isVisible()) continue;
      for (QLabel* pane : statusBar->findChildren<QLabel*>()) {
        if (!pane->isVisible() || pane->objectName().isEmpty()) continue;
        text += MapLine("tool", pane->objectName(), pane->text(), QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()),
                        pane->isEnabled(), -1);
      }
    }
  }
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    for (QAction* action : menu->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      const auto* holder = qobject_cast<QWidgetAction*>(action);
      QWidget* box = nullptr;
      if (holder != nullptr && holder->defaultWidget() != nullptr) {
        box = holder->defaultWidget()->findChild<QComboBox*>();
        if (box == nullptr) box = holder->defaultWidget()->findChild<QLineEdit*>();
      }
      if (box != nullptr) {
        text += MapLine("menu", action->objectName(), BoxText(box), QRect(box->mapToGlobal(QPoint(0, 0)), box->size()),
                        action->isEnabled(), BoxEntries(box));
        continue;
      }
      const QRect r = menu->actionGeometry(action);
      text += MapLine("menu", action->objectName(), action->text(), QRect(menu->mapToGlobal(r.topLeft()), r.size()),
                      action->isEnabled(), -1);
    }
  }
  return text;
}

void PublishBarMapWhenAsked() {
  static bool started = false;
  const QString folder = qEnvironmentVariable("CORVANE_TEST_BAR_MAP");
  if (started || folder.isEmpty() || QCoreApplication::instance() == nullptr) return;
  started = true;
  const QString path = QDir(folder).filePath(QString("bar-%1.txt").arg(QCoreApplication::applicationPid()));
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [path, last = QString()]() mutable {
    const QString text = BarMapText();
    if (text == last) return;
    if (platform::fs::WriteFileAtomic(path, text.toUtf8())) last = text;
  });
  timer->start(100);
}

}  // namespace

CBarWidget::CBarWidget(CActiveBarControl* bar, QWidget* parent) : QWidget(parent), m_bar(bar) {
  PublishBarMapWhenAsked();
  if (parent != nullptr) parent->installEventFilter(this);
  Rebuild();
  // The host gives the window its own rectangle after creation; the bar decides its place itself.
  QMetaObject::invokeMethod(this, [this]() { LayOut(); }, Qt::QueuedConnection);
}

CBarWidget::~CBarWidget() {
  delete m_statusBar.data();
}

std::shared_ptr<void> CBarWidget::Hold(CBarTool* tool) const {
  tool->AddRef();
  return std::shared_ptr<void>(tool, [](void* p) { static_cast<CBarTool*>(p)->Release(); });
}

std::shared_ptr<void> CBarWidget::Hold(CBarBand* band) const {
  band->AddRef();
  return std::shared_ptr<void>(band, [](void* p) { static_cast<CBarBand*>(p)->Release(); });
}

std::vector<QToolBar*> CBarWidget::ToolBars() const {
  std::vector<QToolBar*> out;
  for (const auto& t : m_toolBars) {
    if (t) out.push_back(t.data());
  }
  return out;
}

void CBarWidget::Clear() {
  // Old widgets may be inside one of their own signals (a click handler that changes the bar): delete
  // them later, hidden at once, their keys given up now for the new rendering.
  for (QObject* old : {static_cast<QObject*>(m_menuBar.data()), static_cast<QObject*>(m_toolArea.data()),
                       static_cast<QObject*>(m_statusBar.data())}) {
    if (old == nullptr) continue;
    for (QAction* action : old->findChildren<QAction*>()) action->setShortcut(QKeySequence());
    if (auto* w = qobject_cast<QWidget*>(old)) w->hide();
    old->deleteLater();
  }
  m_keyOwners.clear();
  m_toolBars.clear();
  m_placed.clear();
  m_menuBarHover.reset();
  m_menuBarHoverTool = nullptr;
}

namespace {
long long g_rebuilds = 0;
}  // namespace

long long CBarWidget::RebuildCount() { return g_rebuilds; }

void CBarWidget::Rebuild() {
  // The shown font stays while the parent's size and the bar's font are those it was decided for; otherwise
  // the layout decides it again (FontForRoom), starting from the bar's own.
  QWidget* parent = parentWidget();
  const bool decided = m_bar != nullptr && parent != nullptr && m_roomSize == parent->size() &&
                       m_roomFontKey == m_bar->Font().key();
  if (!decided) m_roomSize = QSize();
  if (Render(m_bar != nullptr && !decided ? m_bar->Font() : font())) LayOut();
}

bool CBarWidget::Render(const QFont& shown) {
  Clear();
  m_rebuildWaiting = false;
  m_structure.clear();
  if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
    m_stale = true;
    m_menuBar = nullptr;
    m_statusBar = nullptr;
    return false;
  }
  m_stale = false;
  ++g_rebuilds;
  m_menuBar = nullptr;
  m_statusBar = nullptr;
  // Everything the window makes draws with the shown font, and its rows take their height from it.
  if (m_bar != nullptr) setFont(shown);
  m_toolArea = new QWidget(this);
  TakeDrops(m_toolArea);
  if (m_bar == nullptr) return false;
  for (CBarBand* band : m_bar->Bands()->Items()) {
    if (!band->Visible()) continue;
    switch (band->Type()) {
      case barctl::kBandMenuBar:
        if (!m_menuBar) BuildMenuBar(band);
        break;
      case barctl::kBandToolbar:
        BuildToolBar(band);
        break;
      case barctl::kBandStatusBar:
        if (!m_statusBar) BuildStatusBar(band);
        break;
      default:
        break;
    }
  }
  m_toolArea->show();
  m_structure = Structure();
  return true;
}

void CBarWidget::Refresh() {
  if (m_stale || m_bar == nullptr) return Rebuild();
  if (Structure() == m_structure) return UpdateInPlace();
  // An open popup belongs to widgets a rendering would delete: it would close under the user's pointer. A
  // handler of the user's action may run a nested event loop (a message box), in which widgets deleted
  // later would be deleted while their own event handler is still running below it.
  QWidget* popup = OpenPopup();
  if (popup != nullptr || m_handlers > 0) {
    UpdateInPlace();
    return RebuildLater(popup);
  }
  Rebuild();
}

void CBarWidget::RunHandler(const std::function<void()>& call) {
  if (m_bar == nullptr) return;
  const QPointer<CBarWidget> self(this);
  ++m_handlers;
  call();
  if (!self) return;
  if (--m_handlers == 0 && m_rebuildWaiting)
    QMetaObject::invokeMethod(this, [this]() { RebuildIfPopupsClosed(); }, Qt::QueuedConnection);
}

std::vector<quintptr> CBarWidget::Structure() const {
  std::vector<quintptr> structure;
  if (m_bar == nullptr) return structure;
  const auto id = [](const void* p) { return reinterpret_cast<quintptr>(p); };
  const auto value = [](LONG v) { return static_cast<quintptr>(static_cast<qintptr>(v)); };
  structure.push_back(value(m_bar->IconSide()));
  structure.push_back(static_cast<quintptr>(qHash(m_bar->Font().key())));
  for (CBarBand* band : m_bar->Bands()->Items()) {
    const LONG type = band->Type();
    const bool rendered =
        type == barctl::kBandMenuBar || type == barctl::kBandToolbar || type == barctl::kBandStatusBar;
    if (!rendered || !band->Visible()) continue;
    // The band, its kind and its docking (area, line, offset).
    structure.insert(structure.end(), {id(band), value(type), value(band->LongOf(2)), value(band->LongOf(3)),
                                       value(band->LongOf(4))});
    for (CBarTool* tool : band->Tools()->Items()) {
      if (!tool->Visible()) continue;
      const CString sub = tool->SubBand();
      structure.insert(structure.end(), {id(tool), value(tool->ControlType()),
                                         id(sub.IsEmpty() ? nullptr : m_bar->FindMenuBand(sub))});
    }
    structure.push_back(~quintptr(0));
  }
  return structure;
}

QByteArray CBarWidget::MenuShape(CBarBand* band) const {
  QByteArray shape;
  for (CBarTool* tool : band->Tools()->Items()) {
    if (!tool->Visible()) continue;
    const CString sub = tool->SubBand();
    const quintptr parts[] = {reinterpret_cast<quintptr>(tool), static_cast<quintptr>(tool->ControlType()),
                              reinterpret_cast<quintptr>(sub.IsEmpty() ? nullptr : m_bar->FindMenuBand(sub))};
    shape.append(reinterpret_cast<const char*>(parts), sizeof parts);
  }
  return shape;
}

void CBarWidget::UpdateInPlace() {
  // A closed menu whose band gained, lost or moved tools is filled again; an open one is when it next opens.
  std::vector<QPointer<QMenu>> menus;
  for (QMenu* menu : findChildren<QMenu*>()) menus.emplace_back(menu);
  for (const QPointer<QMenu>& menu : menus) {
    if (!menu || menu->isVisible() || menu->property(kMenuDroppedProperty).toBool()) continue;
    auto* band = static_cast<CBarBand*>(menu->property(kMenuBandProperty).value<void*>());
    if (band != nullptr && menu->property(kMenuShapeProperty).toByteArray() != MenuShape(band))
      FillMenu(menu, band, menu->property(kMenuDepthProperty).toInt());
  }
  // Every tool's action (menu bar, toolbars, opened and not yet opened menus) first: the buttons' styles
  // follow their actions' icons.
  for (QAction* action : findChildren<QAction*>()) {
    if (CBarTool* tool = ToolOf(action)) ApplyToAction(action, tool);
  }
  for (const Placed& placed : m_placed) ApplyToPlaced(placed);
  LayOut();
}

void CBarWidget::ApplyToAction(QAction* action, CBarTool* tool) {
  const QString caption = Text(tool->Caption());
  if (action->text() != caption) action->setText(caption);
  if (action->objectName() != tool->Name().qstr()) action->setObjectName(tool->Name().qstr());
  action->setEnabled(tool->Enabled());
  action->setVisible(tool->Visible());
  if (action->property(kSubmenuProperty).toBool()) return;
  action->setToolTip(Text(tool->ToolTip()));
  const bool checked = tool->Checked();
  if (action->isCheckable() != checked) action->setCheckable(checked);
  if (checked) action->setChecked(true);
  GiveShortcut(action, tool);
  const QString pictures = PicturesKey(tool);
  if (action->property(kPicturesProperty).toString() != pictures) {
    action->setIcon(pictures.isEmpty() ? QIcon() : IconOf(tool));
    action->setProperty(kPicturesProperty, pictures);
  }
}

void CBarWidget::ApplyToPlaced(const Placed& placed) const {
  if (!placed.widget) return;
  CBarTool* tool = placed.tool;
  if (tool == nullptr) {
    if (auto* toolBar = qobject_cast<QToolBar*>(placed.widget.data()))
      toolBar->setWindowTitle(Text(placed.band->Caption()));
    return;
  }
  if (auto* pane = qobject_cast<QLabel*>(placed.widget.data())) {  // a status bar pane
    const QString caption = Text(tool->Caption());
    ShowOnLabel(pane, caption.isEmpty() ? Text(tool->ToolTip()) : caption, tool);
    pane->setToolTip(Text(tool->ToolTip()));
    pane->setObjectName(tool->Name().qstr());
    ShowPaneColour(pane, m_bar ? m_bar->ToolColour(tool->Id()) : 0);
    return;
  }
  auto* toolBar = qobject_cast<QToolBar*>(placed.widget.data());
  QWidget* widget = toolBar != nullptr && placed.action != nullptr ? toolBar->widgetForAction(placed.action) : nullptr;
  if (widget == nullptr) return;
  if (auto* button = qobject_cast<QToolButton*>(widget)) {
    button->setToolButtonStyle(ButtonStyle(tool, !placed.action->icon().isNull()));
    return;
  }
  widget->setObjectName(tool->Name().qstr());
  widget->setToolTip(Text(tool->ToolTip()));
  if (auto* combo = dynamic_cast<CBarComboBox*>(widget)) return combo->ShowToolEntries();
  if (auto* edit = dynamic_cast<CBarTextBox*>(widget)) {
    edit->ShowToolText(Text(tool->Get(barctl::kToolText).ToString()));
    edit->setEnabled(tool->Enabled());
    return;
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) ShowOnLabel(label, Text(tool->Caption()), tool);
}

QWidget* CBarWidget::OpenPopup() const {
  QWidget* popup = QApplication::activePopupWidget();
  for (QWidget* w = popup; w != nullptr; w = w->parentWidget()) {
    if (w == this || (m_statusBar && w == m_statusBar.data())) return popup;
  }
  return nullptr;
}

void CBarWidget::RebuildLater(QWidget* popup) {
  m_rebuildWaiting = true;
  if (popup == nullptr || m_waitingFor == popup) return;
  m_waitingFor = popup;
  popup->installEventFilter(this);
}

void CBarWidget::RebuildIfPopupsClosed() {
  if (!m_rebuildWaiting || m_handlers > 0) return;
  // A submenu closed under its menu, or the user went on to the next menu of the menu bar.
  if (QWidget* popup = OpenPopup()) return RebuildLater(popup);
  Rebuild();
}

QAction* CBarWidget::MakeAction(QObject* parent, CBarTool* tool) {
  auto* action = new QAction(Text(tool->Caption()), parent);
  action->setObjectName(tool->Name().qstr());
  const QString pictures = PicturesKey(tool);
  if (!pictures.isEmpty()) action->setIcon(IconOf(tool));
  action->setProperty(kPicturesProperty, pictures);
  action->setToolTip(Text(tool->ToolTip()));
  action->setEnabled(tool->Enabled());
  if (tool->Checked()) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  GiveShortcut(action, tool);
  action->setProperty(kToolProperty, QVariant::fromValue(static_cast<void*>(tool)));
  auto held = Hold(tool);
  QObject::connect(action, &QAction::triggered, this, [this, held, tool, self = QPointer<QAction>(action)]() {
    RunHandler([this, tool] { m_bar->OnToolClicked(tool); });
    // A click checks a checkable action by itself; it shows what the tool says after the command.
    if (self) ApplyToAction(self, tool);
  });
  // In a toolbar or the menu bar the pointer's tool is reported by its widget (TagTool, OnMenuBarHover).
  if (qobject_cast<QMenu*>(parent) != nullptr) {
    QObject::connect(action, &QAction::hovered, this, [this, held, tool]() {
      RunHandler([this, tool] { m_bar->OnMenuItemEnter(tool); });
    });
  }
  return action;
}

// A key that a menu item and a toolbar button both carry (Open, Ctrl+O) is one accelerator: two actions with
// one key would make the key do nothing at all. The first action that asks keeps the key while it exists
// and its tool keeps the key; the others carry none.
void CBarWidget::GiveShortcut(QAction* action, CBarTool* tool) {
  const QString key = tool->Shortcut().qstr();
  QKeySequence wanted;
  if (!key.isEmpty()) {
    wanted = QKeySequence(key);
    QPointer<QAction>& owner = m_keyOwners[key];
    if (owner && owner != action && owner->shortcut() == wanted) wanted = QKeySequence();
    else owner = action;
  }
  if (action->shortcut() != wanted) action->setShortcut(wanted);
}

void CBarWidget::TagAction(QAction* action, CBarTool* tool) const {
  action->setProperty(kToolProperty, QVariant::fromValue(static_cast<void*>(tool)));
  action->setProperty(kSubmenuProperty, true);
  auto held = Hold(tool);
  QObject::connect(action, &QObject::destroyed, action, [held]() {});
}

CBarTool* CBarWidget::ToolOf(const QAction* action) {
  return action == nullptr ? nullptr : static_cast<CBarTool*>(action->property(kToolProperty).value<void*>());
}

CBarBand* CBarWidget::BandOf(const QToolBar* toolBar) const {
  for (const Placed& p : m_placed) {
    if (p.tool == nullptr && p.widget == toolBar) return p.band;
  }
  return nullptr;
}

void CBarWidget::KeepShown(QMenu* menu, const QPoint& global) {
  if (m_shownPopup) m_shownPopup->close();
  m_shownPopup = menu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  platform::ui::ShowTopLevel(menu, [menu, global] { menu->popup(global); });
}

QMenu* CBarWidget::NewMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  // A popup is a window of its own: it takes the bar's font only when given it.
  menu->setFont(font());
  return menu;
}

void CBarWidget::ShowOwnPopup(CBarBand* band, const QPoint& global) {
  QMenu* menu = NewMenu(this);
  menu->setObjectName(band->Name().qstr());
  menu->installEventFilter(this);
  auto held = Hold(band);
  QObject::connect(menu, &QMenu::aboutToHide, this, [this, band, held]() {
    RunHandler([this, band] { m_bar->OnBandClosed(band); });
  });
  FillMenu(menu, band, 1);
  KeepShown(menu, global);
}

void CBarWidget::ShowBandPopup(CBarBand* band, const QPoint& global) { KeepShown(MakePopup(this, band, 1), global); }

QMenu* CBarWidget::MakePopup(QWidget* parent, CBarBand* band, int depth) {
  QMenu* menu = NewMenu(parent);
  menu->setObjectName(band->Name().qstr());
  menu->installEventFilter(this);
  auto held = Hold(band);
  QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu, band, depth, held]() {
    // The program fills generated menus while the band opens; render what it left.
    RunHandler([this, band] { m_bar->OnBandOpened(band); });
    FillMenu(menu, band, depth);
  });
  QObject::connect(menu, &QMenu::aboutToHide, this, [this, band, held]() {
    RunHandler([this, band] { m_bar->OnBandClosed(band); });
  });
  FillMenu(menu, band, depth);
  return menu;
}

void CBarWidget::FillMenu(QMenu* menu, CBarBand* band, int depth) {
  menu->clear();
  for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
    old->setProperty(kMenuDroppedProperty, true);
    old->deleteLater();
  }
  if (m_bar == nullptr) return;
  menu->setProperty(kMenuBandProperty, QVariant::fromValue(static_cast<void*>(band)));
  menu->setProperty(kMenuDepthProperty, depth);
  menu->setProperty(kMenuShapeProperty, MenuShape(band));
  for (CBarTool* tool : band->Tools()->Items()) {
    if (!tool->Visible()) continue;
    if (tool->ControlType() == barctl::kToolSeparator) {
      menu->addSeparator();
      continue;
    }
    CBarBand* sub = tool->SubBand().IsEmpty() ? nullptr : m_bar->FindMenuBand(tool->SubBand());
    if (sub != nullptr && depth < kMaxMenuDepth) {
      QMenu* child = MakePopup(menu, sub, depth + 1);
      child->setTitle(Text(tool->Caption()));
      if (!PicturesKey(tool).isEmpty()) child->setIcon(IconOf(tool));
      child->menuAction()->setObjectName(tool->Name().qstr());
      child->menuAction()->setEnabled(tool->Enabled());
      TagAction(child->menuAction(), tool);
      menu->addMenu(child);
      continue;
    }
    const bool box = tool->ControlType() == barctl::kToolCombo || tool->ControlType() == barctl::kToolEdit;
    menu->addAction(box ? MakeMenuBox(menu, tool) : MakeAction(menu, tool));
  }
}

QAction* CBarWidget::MakeMenuBox(QMenu* menu, CBarTool* tool) {
  auto* action = new QWidgetAction(menu);
  action->setObjectName(tool->Name().qstr());
  action->setText(Text(tool->Caption()));
  action->setEnabled(tool->Enabled());
  action->setProperty(kToolProperty, QVariant::fromValue(static_cast<void*>(tool)));
  // The holder takes no focus: the box gets the keyboard when clicked, not when the pointer passes over it.
  auto* holder = new QWidget(menu);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(6, 2, 6, 2);
  QWidget* box = nullptr;
  if (tool->ControlType() == barctl::kToolCombo) {
    auto* combo = new CBarComboBox(tool, this, holder);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box = combo;
  } else {
    auto* edit = new CBarTextBox(tool, this, holder);
    edit->setToolTip(Text(tool->ToolTip()));
    edit->setEnabled(tool->Enabled());
    // The tool's width (property 15, twips) when the program gave one.
    const LONG twips = tool->Get(barctl::kToolProperty15).ToLong();
    edit->setMinimumWidth(std::clamp(static_cast<int>(twips / 15), 80, 400));
    box = edit;
  }
  if (!action->text().isEmpty()) {
    auto* label = new QLabel(action->text(), holder);
    label->setBuddy(box);  // the caption's "&" marks its key, as in an entry
    row->addWidget(label);
  }
  row->addWidget(box, 1);
  action->setDefaultWidget(holder);
  return action;
}

void CBarWidget::BuildMenuBar(CBarBand* band) {
  // The menu bar stays in the window. Said before it is made, so that making it does not look for a
  // desktop's global menu on the session bus (and start a bus when there is none).
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, true);
  m_menuBar = new QMenuBar(this);
  m_menuBar->setObjectName(band->Name().qstr());
  m_menuBar->setNativeMenuBar(false);
  m_placed.push_back({m_menuBar.data(), nullptr, band, nullptr, Hold(band)});
  for (CBarTool* tool : band->Tools()->Items()) {
    if (!tool->Visible() || tool->ControlType() == barctl::kToolSeparator) continue;
    CBarBand* sub = tool->SubBand().IsEmpty() ? nullptr : m_bar->FindMenuBand(tool->SubBand());
    if (sub == nullptr) {
      m_menuBar->addAction(MakeAction(m_menuBar, tool));
      continue;
    }
    QMenu* menu = MakePopup(m_menuBar, sub, 1);
    menu->setTitle(Text(tool->Caption()));
    menu->menuAction()->setObjectName(tool->Name().qstr());
    menu->menuAction()->setEnabled(tool->Enabled());
    TagAction(menu->menuAction(), tool);
    m_menuBar->addMenu(menu);
  }
  m_menuBar->installEventFilter(this);
  QObject::connect(m_menuBar, &QMenuBar::hovered, this, [this](QAction* action) { OnMenuBarHover(ToolOf(action)); });
  TakeDrops(m_menuBar);
  m_menuBar->show();
}

void CBarWidget::AddToolBarItem(QToolBar* toolBar, CBarBand* band, CBarTool* tool) {
  QAction* action = nullptr;
  switch (tool->ControlType()) {
    case barctl::kToolSeparator:
      action = toolBar->addSeparator();
      break;
    case barctl::kToolCombo: {
      auto* combo = new CBarComboBox(tool, this, toolBar);
      // The tool's width (property 15, twips) when the program gave one: at the least, as the bar makes it.
      const LONG twips = tool->Get(barctl::kToolProperty15).ToLong();
      if (twips > 0) combo->setMinimumWidth(std::min(static_cast<int>(twips / 15), 400));
      action = toolBar->addWidget(TagTool(combo, tool));
      TagAction(action, tool);
      break;
    }
    case barctl::kToolEdit: {
      auto* edit = new CBarTextBox(tool, this, toolBar);
      edit->setToolTip(Text(tool->ToolTip()));
      edit->setMaximumWidth(80);
      action = toolBar->addWidget(TagTool(edit, tool));
      TagAction(action, tool);
      break;
    }
    case barctl::kToolLabel: {
      auto* label = new QLabel(toolBar);
      label->setObjectName(tool->Name().qstr());
      ShowOnLabel(label, Text(tool->Caption()), tool);
      action = toolBar->addWidget(TagTool(label, tool));
      TagAction(action, tool);
      break;
    }
    default: {
      action = MakeAction(toolBar, tool);
      CBarBand* sub = tool->SubBand().IsEmpty() ? nullptr : m_bar->FindMenuBand(tool->SubBand());
      if (sub != nullptr) {
        QMenu* menu = MakePopup(toolBar, sub, 1);
        action->setMenu(menu);
        // The button's own menu makes it a drop-down tool.
        auto held = Hold(tool);
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, held, tool] {
          RunHandler([this, tool] { m_bar->OnToolOpen(tool); });
        });
        QObject::connect(menu, &QMenu::aboutToHide, this, [this, held, tool] {
          RunHandler([this, tool] { m_bar->OnToolClose(tool); });
        });
      }
      toolBar->addAction(action);
      if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
        button->setToolButtonStyle(ButtonStyle(tool, !action->icon().isNull()));
        TagTool(button, tool);
      }
      break;
    }
  }
  m_placed.push_back({toolBar, action, band, tool, Hold(tool)});
}

void CBarWidget::BuildToolBar(CBarBand* band) {
  auto* toolBar = new QToolBar(Text(band->Caption()), m_toolArea);
  toolBar->setObjectName(band->Name().qstr());
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar->setIconSize(QSize(m_bar->IconSide(), m_bar->IconSide()));
  m_placed.push_back({toolBar, nullptr, band, nullptr, Hold(band)});
  for (CBarTool* tool : band->Tools()->Items()) {
    if (tool->Visible()) AddToolBarItem(toolBar, band, tool);
  }
  AddMoreToolsButton(toolBar, band);
  toolBar->installEventFilter(this);
  toolBar->show();
  m_toolBars.emplace_back(toolBar);
}

void CBarWidget::AddMoreToolsButton(QToolBar* toolBar, CBarBand* band) {
  auto* more = new QToolButton(toolBar);
  more->setObjectName(band->Name().qstr() + "_more");
  more->setText(QString::fromUtf8("\u00BB"));
  more->setAutoRaise(true);
  auto held = Hold(band);
  QObject::connect(more, &QToolButton::clicked, this, [this, more, band, held]() {
    const QPoint at = more->mapToGlobal(QPoint(0, more->height()));
    RunHandler([this, band, at] { m_bar->Customization().OpenMoreTools(band, at); });
  });
  toolBar->addWidget(more);
}

void CBarWidget::BuildStatusBar(CBarBand* band) {
  m_statusBar = new QStatusBar(parentWidget() != nullptr ? parentWidget() : this);
  m_statusBar->setFont(font());
  m_statusBar->setObjectName(band->Name().qstr());
  m_statusBar->setSizeGripEnabled(false);
  m_placed.push_back({m_statusBar.data(), nullptr, band, nullptr, Hold(band)});
  for (CBarTool* tool : band->Tools()->Items()) {
    if (!tool->Visible()) continue;
    const QString caption = Text(tool->Caption());
    auto* pane = new QLabel(m_statusBar);
    pane->setObjectName(tool->Name().qstr());
    ShowOnLabel(pane, caption.isEmpty() ? Text(tool->ToolTip()) : caption, tool);
    pane->setToolTip(Text(tool->ToolTip()));
    ShowPaneColour(pane, m_bar ? m_bar->ToolColour(tool->Id()) : 0);
    m_statusBar->addWidget(TagTool(pane, tool));
    m_placed.push_back({pane, nullptr, band, tool, Hold(tool)});
  }
  TakeDrops(m_statusBar);
  m_statusBar->show();
}

int CBarWidget::ToolRows(int width, bool place, int* widest) {
  int x = 0;
  int rowTop = 0;
  int rowHeight = 0;
  if (widest != nullptr) *widest = 0;
  for (const auto& t : m_toolBars) {
    if (!t) continue;
    const QSize hint = t->sizeHint();
    if (x > 0 && x + hint.width() > width) {
      rowTop += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    if (widest != nullptr) *widest = std::max(*widest, hint.width());
    if (place) t->setGeometry(x, rowTop, hint.width(), hint.height());
    x += hint.width();
    rowHeight = std::max(rowHeight, hint.height());
  }
  return rowTop + rowHeight;
}

int CBarWidget::BarHeight(int width, int* widest) {
  int height = ToolRows(width, false, widest);
  if (m_menuBar) height += m_menuBar->sizeHint().height();
  if (m_statusBar) height += m_statusBar->sizeHint().height();
  return height;
}

QFont CBarWidget::FontForRoom() {
  QWidget* parent = parentWidget();
  const QFont chosen = m_bar->Font();
  const bool inPixels = chosen.pixelSize() > 0;
  const auto sizeOf = [inPixels](const QFont& f) { return inPixels ? f.pixelSize() : qRound(f.pointSizeF()); };
  const auto at = [&chosen, inPixels](int size) {
    QFont f = chosen;
    if (inPixels) {
      f.setPixelSize(size);
    } else {
      f.setPointSize(size);
    }
    return f;
  };
  const int full = sizeOf(chosen);
  if (parent == nullptr || parent->height() <= 0 || parent->width() <= 0 || full <= 0) {
    if (font() != chosen) Render(chosen);
    return font();
  }
  const int width = parent->width();
  // The bar takes at most half of the parent's height: the display area keeps the rest.
  const int allowed = parent->height() / 2;
  const int least = std::min(full, inPixels ? static_cast<int>(-platform::ui::BoundedMenuFontHeight(-1))
                                            : platform::ui::kMenuFontMinPoints);
  // At the bar's default size and below, a toolbar wider than the window is cut at its edge as it always was.
  // In a window that the bar at its default size fits, a larger font pushes no toolbar past the window's edge:
  // whether it does is measured at the default size, once a larger size is found too wide.
  const QFont standard = CActiveBarControl::DefaultFont();
  const int ordinary =
      std::min(full, inPixels ? standard.pixelSize()
                              : qRound(standard.pixelSize() * 72.0 / platform::ui::LogicalDpi(true)));
  enum class Width { kUnknown, kCounts, kIgnored } widthRule = Width::kUnknown;
  // The rendering measures itself: sizes are tried from the one shown, each in proportion to the room the
  // last one left or lacked, until the largest that fits is found (or the least size, when none does).
  int fitting = 0;
  int failing = full + 1;
  for (int round = 0; round < 13; ++round) {
    const int size = sizeOf(font());
    int widest = 0;
    const int height = BarHeight(width, &widest);
    if (size == ordinary && widthRule == Width::kUnknown) {
      widthRule = widest <= width ? Width::kCounts : Width::kIgnored;
    }
    if (widthRule == Width::kUnknown && widest > width && size > ordinary) {
      Render(at(ordinary));
      continue;
    }
    const bool wide = widthRule == Width::kCounts && widest > width && size > ordinary;
    const bool fits = height <= allowed && !wide;
    if (fits) {
      fitting = std::max(fitting, size);
    } else {
      failing = std::min(failing, size);
    }
    double scale = height > 0 ? static_cast<double>(allowed) / height : 2.0;
    if (wide) scale = std::min(scale, static_cast<double>(width) / widest);
    const int estimate = static_cast<int>(size * scale);
    int next = 0;
    if (fits) {
      if (size + 1 >= failing) break;
      next = std::clamp(estimate, size + 1, failing - 1);
    } else {
      const int lowest = std::max(least, fitting + 1);
      if (size - 1 < lowest) break;
      next = std::clamp(estimate, lowest, size - 1);
    }
    Render(at(next));
  }
  const int answer = fitting > 0 ? fitting : least;
  if (sizeOf(font()) != answer) Render(at(answer));
  return font();
}

void CBarWidget::LayOut() {
  QWidget* parent = parentWidget();
  const int width = parent != nullptr ? parent->width() : this->width();
  // The shown font is decided for the parent's size and the bar's font; both unchanged, it stays. It is not
  // decided while a menu or popup of the bar is open or the bar's reaction to a click runs: the widgets they
  // belong to stay until they are done.
  if (m_bar != nullptr && parent != nullptr && !m_stale && m_handlers == 0 && OpenPopup() == nullptr &&
      (m_roomSize != parent->size() || m_roomFontKey != m_bar->Font().key())) {
    m_roomSize = parent->size();
    m_roomFontKey = m_bar->Font().key();
    FontForRoom();
  }
  int y = 0;
  if (m_menuBar) {
    const int h = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width, h);
    y += h;
  }
  const int toolHeight = ToolRows(width, true, nullptr);
  if (m_toolArea) m_toolArea->setGeometry(0, y, width, toolHeight);
  y += toolHeight;
  setGeometry(0, 0, width, y);
  int bottom = parent != nullptr ? parent->height() : y;
  if (m_statusBar && parent != nullptr) {
    const int h = m_statusBar->sizeHint().height();
    bottom -= h;
    m_statusBar->setGeometry(0, bottom, width, h);
  }
  if (m_bar == nullptr || m_bar->ClientAreaHandle() == 0) return;
  CWnd* client = CWindowRegistry::Lookup(platform::HandleFromValue(static_cast<std::uint32_t>(m_bar->ClientAreaHandle())));
  QWidget* area = client != nullptr ? client->GetWidget() : nullptr;
  if (area != nullptr && area->parentWidget() == parent) area->setGeometry(0, y, width, std::max(0, bottom - y));
}

void CBarWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_stale) Rebuild();
}

bool CBarWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) LayOut();
  if (m_rebuildWaiting && watched == m_waitingFor.data() && event->type() == QEvent::Hide)
    QMetaObject::invokeMethod(this, [this]() { RebuildIfPopupsClosed(); }, Qt::QueuedConnection);
  if (m_bar == nullptr) return QWidget::eventFilter(watched, event);
  if (auto* part = qobject_cast<QWidget*>(watched);
      part != nullptr && part->acceptDrops() &&
      (part == m_menuBar.data() || part == m_toolArea.data() || part == m_statusBar.data()) &&
      OnDrag(part, event)) {
    return true;
  }
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    if (watched == m_menuBar.data() && event->type() == QEvent::Leave) OnMenuBarHover(nullptr);
    auto* tool = static_cast<CBarTool*>(watched->property(kToolProperty).value<void*>());
    if (tool != nullptr && qobject_cast<QAction*>(watched) == nullptr) {
      const bool entered = event->type() == QEvent::Enter;
      RunHandler([this, tool, entered] { entered ? m_bar->OnMouseEnter(tool) : m_bar->OnMouseExit(tool); });
    }
  }
  if (auto* menu = qobject_cast<QMenu*>(watched)) {
    // In a menu the right button chooses the tool to customize.
    if (event->type() != QEvent::MouseButtonRelease || !m_bar->Customization().IsCustomizing())
      return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton) return QWidget::eventFilter(watched, event);
    return OnContextMenu(menu, mouse->position().toPoint(), mouse->globalPosition().toPoint());
  }
  // While customizing, a right click on a tool's widget (a box, a label, a status bar pane) chooses the tool,
  // also where the widget has a menu of its own.
  if (event->type() == QEvent::ContextMenu && m_bar->Customization().IsCustomizing() &&
      qobject_cast<QWidget*>(watched) != nullptr && qobject_cast<QToolButton*>(watched) == nullptr) {
    if (auto* tool = static_cast<CBarTool*>(watched->property(kToolProperty).value<void*>())) {
      m_bar->Customization().OpenEditToolPopup(tool, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  if (event->type() == QEvent::ContextMenu && (watched == m_menuBar.data() || qobject_cast<QToolBar*>(watched))) {
    auto* context = static_cast<QContextMenuEvent*>(event);
    return OnContextMenu(static_cast<QWidget*>(watched), context->pos(), context->globalPos());
  }
  if (auto* toolBar = qobject_cast<QToolBar*>(watched)) {
    if (OnToolBarMouse(toolBar, event)) return true;
  }
  // While the bar is customized a disabled tool is chosen like any other, though its button takes no click
  // and no context menu: the bar takes the left button's release and the right button's press on it.
  if (auto* button = qobject_cast<QToolButton*>(watched);
      button != nullptr && m_bar->Customization().IsCustomizing() &&
      (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)) {
    const QAction* action = button->defaultAction();
    CBarTool* tool = action != nullptr && !action->isEnabled() ? ToolOf(action) : nullptr;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (tool != nullptr && event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      RunHandler([this, tool] { m_bar->OnToolClicked(tool); });
      return true;
    }
    if (tool != nullptr && event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
      m_bar->Customization().OpenEditToolPopup(tool, mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool CBarWidget::OnContextMenu(QWidget* watched, const QPoint& local, const QPoint& global) {
  CBarCustomization& customization = m_bar->Customization();
  if (!customization.IsCustomizing()) {
    if (qobject_cast<QMenu*>(watched)) return false;
    customization.OpenSysCustomize(global);
    return true;
  }
  CBarTool* tool = nullptr;
  if (auto* menu = qobject_cast<QMenu*>(watched)) tool = ToolOf(menu->actionAt(local));
  if (auto* bar = qobject_cast<QMenuBar*>(watched)) tool = ToolOf(bar->actionAt(local));
  if (auto* toolBar = qobject_cast<QToolBar*>(watched)) tool = ToolOf(toolBar->actionAt(local));
  if (tool == nullptr) return false;
  // The entries of the customization popups are no tools of the bar: a right click on one (also the release
  // of the click that opened the popup under the pointer) leaves the popup as it is.
  if (customization.IsInOwnPopup(tool)) return true;
  customization.OpenEditToolPopup(tool, global);
  return true;
}

// A toolbar pressed on its own surface (not on a tool) and released over another toolbar moves there.
bool CBarWidget::OnToolBarMouse(QToolBar* toolBar, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || toolBar->actionAt(mouse->position().toPoint()) != nullptr) return false;
    m_dragged = toolBar;
    m_dragStart = mouse->globalPosition().toPoint();
    return true;
  }
  if (event->type() != QEvent::MouseButtonRelease || m_dragged != toolBar) return false;
  m_dragged = nullptr;
  const QPoint end = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  if ((end - m_dragStart).manhattanLength() < kDragDistance) return true;
  CBarBand* band = BandOf(toolBar);
  CBarBand* target = nullptr;
  for (const auto& other : m_toolBars) {
    if (other && other != toolBar && QRect(other->mapToGlobal(QPoint(0, 0)), other->size()).contains(end))
      target = BandOf(other.data());
  }
  if (band == nullptr || target == nullptr) return true;
  const auto& bands = m_bar->Bands()->Items();
  const int position = static_cast<int>(std::find(bands.begin(), bands.end(), target) - bands.begin());
  m_bar->MoveBand(band, position);
  return true;
}

CBarBand* CBarWidget::BandAt(const QPoint& global) const {
  for (const Placed& p : m_placed) {
    if (p.tool != nullptr || !p.widget) continue;
    const QRect r(p.widget->mapToGlobal(QPoint(0, 0)), p.widget->size());
    if (p.widget->isVisible() && r.contains(global)) return p.band;
  }
  return nullptr;
}

CBarTool* CBarWidget::ToolAt(const QPoint& global) const {
  for (const Placed& p : m_placed) {
    if (p.tool == nullptr || !p.widget || !p.widget->isVisible()) continue;
    QRect r(p.widget->mapToGlobal(QPoint(0, 0)), p.widget->size());
    if (auto* toolBar = qobject_cast<QToolBar*>(p.widget.data()); toolBar != nullptr && p.action != nullptr)
      r = QRect(toolBar->mapToGlobal(toolBar->actionGeometry(p.action).topLeft()),
                toolBar->actionGeometry(p.action).size());
    if (r.contains(global)) return p.tool;
  }
  return nullptr;
}

QWidget* CBarWidget::TagTool(QWidget* widget, CBarTool* tool) {
  widget->setProperty(kToolProperty, QVariant::fromValue(static_cast<void*>(tool)));
  widget->installEventFilter(this);
  return widget;
}

void CBarWidget::OnMenuBarHover(CBarTool* tool) {
  if (tool == m_menuBarHoverTool) return;
  const std::shared_ptr<void> left = m_menuBarHover;
  CBarTool* leftTool = m_menuBarHoverTool;
  m_menuBarHover = tool != nullptr ? Hold(tool) : nullptr;
  m_menuBarHoverTool = tool;
  if (leftTool != nullptr) RunHandler([this, leftTool] { m_bar->OnMouseExit(leftTool); });
  if (tool != nullptr) RunHandler([this, tool] { m_bar->OnMouseEnter(tool); });
}

// --- Drops ---

namespace {

// The dropped files that lie on the simulated machine's drives, as program paths.
std::vector<CString> DroppedFiles(const QMimeData* mime) {
  std::vector<CString> files;
  if (mime == nullptr) return files;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const CString path = platform::fs::FromNative(url.toLocalFile());
    if (!path.IsEmpty()) files.push_back(path);
  }
  return files;
}

}  // namespace

void CBarWidget::TakeDrops(QWidget* part) {
  part->setAcceptDrops(true);
  part->installEventFilter(this);
}

bool CBarWidget::OnDrag(QWidget* part, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      const QPoint global = part->mapToGlobal(drag->position().toPoint());
      const bool tool = drag->mimeData()->hasFormat(CBarCustomization::kToolMimeType);
      CBarBand* band = BandAt(global);
      // A command of the customize dialog goes onto a toolbar; files go anywhere on the bar.
      const bool takes = tool ? m_bar->Customization().IsCustomizing() && band != nullptr &&
                                    band->Type() == barctl::kBandToolbar
                              : !DroppedFiles(drag->mimeData()).empty();
      if (!takes) {
        drag->ignore();
        return true;
      }
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop:
      OnDrop(part, static_cast<QDropEvent*>(event));
      return true;
    default:
      return false;
  }
}

void CBarWidget::OnDrop(QWidget* part, QDropEvent* drop) {
  const QPoint global = part->mapToGlobal(drop->position().toPoint());
  CBarBand* band = BandAt(global);
  const QMimeData* mime = drop->mimeData();
  if (mime->hasFormat(CBarCustomization::kToolMimeType)) {
    if (band == nullptr || !m_bar->Customization().IsCustomizing()) return drop->ignore();
    bool ok = false;
    const LONG id = QString::fromUtf8(mime->data(CBarCustomization::kToolMimeType)).toInt(&ok);
    // The new tool goes before the tool under the drop point, else to the end of the toolbar.
    int position = -1;
    if (CBarTool* before = ToolAt(global)) {
      const auto& tools = band->Tools()->Items();
      const auto at = std::find(tools.begin(), tools.end(), before);
      if (at != tools.end()) position = static_cast<int>(at - tools.begin());
    }
    if (!ok) return drop->ignore();
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    auto held = Hold(band);
    RunHandler([this, band, id, position] { m_bar->Customization().AddTool(band, id, position); });
    return;
  }
  const std::vector<CString> files = DroppedFiles(mime);
  if (files.empty()) return drop->ignore();
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  // The drag's source waits for the drop to end: the program hears of the files once it has.
  std::shared_ptr<void> held = band != nullptr ? Hold(band) : nullptr;
  QMetaObject::invokeMethod(
      this,
      [this, band, held, files] {
        RunHandler([this, band, &files] {
          for (const CString& file : files) m_bar->OnFileDrop(band, file);
        });
      },
      Qt::QueuedConnection);
}

// --- The boxes of text and combo tools ---

void CBarWidget::BoxFocus(CBarTool* tool, bool gained) {
  RunHandler([this, tool, gained] { m_bar->OnToolFocus(tool, gained); });
}

void CBarWidget::BoxTyped(CBarTool* tool, const QString& text) {
  if (m_bar != nullptr) m_bar->OnToolTyped(tool, CString(text));
}

void CBarWidget::BoxListOpening(CBarTool* tool) {
  RunHandler([this, tool] { m_bar->OnComboOpening(tool); });
}

void CBarWidget::BoxChosen(CBarTool* tool, int index) {
  tool->SelectComboItem(index);
  RunHandler([this, tool] { m_bar->OnComboSelChange(tool); });
}

void CBarWidget::BoxListClosed(CBarTool* tool) {
  RunHandler([this, tool] { m_bar->OnComboClosed(tool); });
}

void CBarWidget::BoxKey(CBarTool*, const QKeyEvent& key, bool down) {
  const UINT code = CWidgetBridge::VirtualKeyOf(key);
  if (code == 0) return;
  // The shift state as the bar's key events give it: 1 Shift, 2 Ctrl, 4 Alt.
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  const short shift = static_cast<short>(((modifiers & Qt::ShiftModifier) ? 1 : 0) |
                                         ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                                         ((modifiers & Qt::AltModifier) ? 4 : 0));
  RunHandler([this, code, down, shift] { m_bar->OnKey(down, static_cast<short>(code), shift); });
}
