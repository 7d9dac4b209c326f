#pragma once
// CBarWidget: the bar control's window. It renders the bar's bands with Qt: the menu bar band as a
// QMenuBar whose items open the popup bands as menus, every visible toolbar band as a QToolBar (buttons,
// combo boxes, edit fields, labels, separators), and the status bar band as a QStatusBar at the bottom of
// the parent window. It lays itself out along the parent's top edge and the status bar along its bottom
// edge, and gives the client-area window (when one is set) the space between. User actions go back to the
// bar, which raises its events: clicks, popups opening and closing, a right click (in customization mode on
// a tool: its customization popup; otherwise the bar's customize popup), a toolbar's "more tools" button
// (the last item of every toolbar), a toolbar dragged onto another one (it moves to that place), what the
// user does with text and combo tools (BarToolBoxes.h), the pointer entering and leaving tools, and files
// dropped on the bar (the menu bar, the toolbars' row, the status bar), as well as, while customizing, a
// command of the customize dialog dropped on a toolbar (it becomes a tool there). Rebuild()
// renders the bar's current content again; a bar whose window was hidden on purpose (a second bar that only
// reads layouts) renders nothing until it is shown. Refresh() keeps the shown widgets when only the content
// of tools changed (texts, pictures, states, combo lists), so that an open menu stays open and a click under
// the pointer is not lost while a status pane ticks. UI thread only.

#include "substitutes/bar/BarToolBoxes.h"

#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CActiveBarControl;
class CBarBand;
class CBarTool;
class QAction;
class QDropEvent;
class QMenu;
class QShowEvent;

class CBarWidget : public QWidget, private CBarBoxOwner {
 public:
  CBarWidget(CActiveBarControl* bar, QWidget* parent);
  ~CBarWidget() override;

  // Renders the bands again and lays out.
  void Rebuild();
  // Shows the bar's current content. While the structure the window was built from is the same (the shown
  // bands in order, their docking, the visible tools of each with their kinds and submenus, the picture
  // size), the existing widgets take the tools' texts, pictures and states in place. Otherwise it renders
  // again, but not while a menu or popup of the bar is open or the bar's reaction to a click runs: then when
  // the last of them has closed and the reaction has returned.
  void Refresh();
  // Renderings of any bar window since the program started (tests and benchmarks compare the counts).
  static long long RebuildCount();
  // The bar is going away; the window stops reporting to it.
  void Detach() { m_bar = nullptr; }
  // The bar the window shows; null once it went.
  CActiveBarControl* Owner() const { return m_bar; }
  // The band or tool at a screen position (borrowed); null when none.
  CBarBand* BandAt(const QPoint& global) const;
  CBarTool* ToolAt(const QPoint& global) const;

  // Shows one of the bar's own popups, already opened by the bar, at a screen point; the bar hears of its
  // closing. A band's popup method shows the band the same way, opening it first.
  void ShowOwnPopup(CBarBand* band, const QPoint& global);
  void ShowBandPopup(CBarBand* band, const QPoint& global);
  // The popup menu shown last by one of the two, while it exists.
  QMenu* ShownPopup() const { return m_shownPopup.data(); }

  QMenuBar* MenuBar() const { return m_menuBar.data(); }
  QStatusBar* StatusBar() const { return m_statusBar.data(); }
  std::vector<QToolBar*> ToolBars() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Placed {
    QPointer<QWidget> widget;
    QAction* action;
    CBarBand* band;
    CBarTool* tool;
    std::shared_ptr<void> hold;  // keeps band or tool alive while it is shown
  };
  void Clear();
  void BuildMenuBar(CBarBand* band);
  void FillMenu(QMenu* menu, CBarBand* band, int depth);
  QMenu* MakePopup(QWidget* parent, CBarBand* band, int depth);
  // An empty popup menu under `parent`, in the bar's font.
  QMenu* NewMenu(QWidget* parent) const;
  void BuildToolBar(CBarBand* band);
  void AddToolBarItem(QToolBar* toolBar, CBarBand* band, CBarTool* tool);
  void BuildStatusBar(CBarBand* band);
  QAction* MakeAction(QObject* parent, CBarTool* tool);
  // A combo box or text tool in a popup menu: its caption beside the box; the box acts as in a toolbar.
  QAction* MakeMenuBox(QMenu* menu, CBarTool* tool);
  // Marks a toolbar or status bar widget as the tool's: the pointer entering and leaving it is reported.
  QWidget* TagTool(QWidget* widget, CBarTool* tool);
  // The window's parts that take drops (the menu bar, the toolbars' row, the status bar).
  void TakeDrops(QWidget* part);
  bool OnDrag(QWidget* part, QEvent* event);
  void OnDrop(QWidget* part, QDropEvent* drop);
  // The menu bar's item under the pointer changed (null: none).
  void OnMenuBarHover(CBarTool* tool);

  // CBarBoxOwner
  void BoxFocus(CBarTool* tool, bool gained) override;
  void BoxTyped(CBarTool* tool, const QString& text) override;
  void BoxListOpening(CBarTool* tool) override;
  void BoxChosen(CBarTool* tool, int index) override;
  void BoxListClosed(CBarTool* tool) override;
  void BoxKey(CBarTool* tool, const QKeyEvent& key, bool down) override;
  void TagAction(QAction* action, CBarTool* tool) const;
  void GiveShortcut(QAction* action, CBarTool* tool);
  static CBarTool* ToolOf(const QAction* action);
  void AddMoreToolsButton(QToolBar* toolBar, CBarBand* band);
  bool OnContextMenu(QWidget* watched, const QPoint& local, const QPoint& global);
  bool OnToolBarMouse(QToolBar* toolBar, QEvent* event);
  CBarBand* BandOf(const QToolBar* toolBar) const;
  void KeepShown(QMenu* menu, const QPoint& global);
  std::shared_ptr<void> Hold(CBarTool* tool) const;
  std::shared_ptr<void> Hold(CBarBand* band) const;
  void LayOut();
  // Renders the bar's current content in `shown`; false when nothing was rendered (no bar, or the window
  // hidden on purpose).
  bool Render(const QFont& shown);
  // Decides the font the window shows the bar in, for the parent's present size, and renders the bar in it:
  // the bar's own font while the bar laid out at it takes at most half of the parent's height (the client area
  // keeps the rest) and, above the bar's default size, every toolbar fits the parent's width; past that, the
  // largest smaller size of the font that does (at least the smallest menu font size). The bar's font
  // property keeps what it was given. Decided again when the parent is resized or the bar renders again.
  QFont FontForRoom();
  // Places the toolbars in rows `width` wide (`place`: moves them there) and returns the rows' height;
  // `widest` gets the widest toolbar's width.
  int ToolRows(int width, bool place, int* widest);
  // The height the bar takes in the parent as rendered, with the toolbars in rows `width` wide.
  int BarHeight(int width, int* widest);
  // What the rendering depends on apart from the tools' content (see Refresh).
  std::vector<quintptr> Structure() const;
  void UpdateInPlace();
  // The visible tools of a menu's band with their kinds and submenus: a menu is filled again when it changed.
  QByteArray MenuShape(CBarBand* band) const;
  void ApplyToAction(QAction* action, CBarTool* tool);
  void ApplyToPlaced(const Placed& placed) const;
  // The open popup (menu, combo list) of this bar's window, the topmost when several are; null for none.
  QWidget* OpenPopup() const;
  // A rendering waits for the popup (when one is given) and for the running handlers.
  void RebuildLater(QWidget* popup);
  void RebuildIfPopupsClosed();
  // Runs the bar's reaction to what the user did in one of the window's widgets (nothing once the bar
  // went); a rendering asked for meanwhile waits until it has returned.
  void RunHandler(const std::function<void()>& call);

  CActiveBarControl* m_bar;
  // The structure of the last rendering; a rendering is waiting for the bar's popups to close.
  std::vector<quintptr> m_structure;
  bool m_rebuildWaiting = false;
  int m_handlers = 0;
  QPointer<QWidget> m_waitingFor;
  // Content changed while the window was hidden on purpose.
  bool m_stale = false;
  // What the shown font was decided for: the parent's size and the bar's font (see FontForRoom).
  QSize m_roomSize;
  QString m_roomFontKey;
  QPointer<QMenuBar> m_menuBar;
  QPointer<QWidget> m_toolArea;
  QPointer<QStatusBar> m_statusBar;
  std::vector<QPointer<QToolBar>> m_toolBars;
  std::vector<Placed> m_placed;
  QPointer<QMenu> m_shownPopup;
  // A toolbar pressed with the left button, where the press was (screen pixels).
  QPointer<QToolBar> m_dragged;
  QPoint m_dragStart;
  // The menu bar's item under the pointer (one reference; null for none).
  std::shared_ptr<void> m_menuBarHover;
  // The action that carries each key (see GiveShortcut).
  std::map<QString, QPointer<QAction>> m_keyOwners;
  CBarTool* m_menuBarHoverTool = nullptr;
};
