#pragma once
// CCorvaneView: the process display view, the pane of view slot 0. It is the parent window of the process
// display control (child 1001, owned by the application), keeps the control filling its client area,
// receives the control's events (its event-sink map connects to the control when the control's window is
// created), owns the only routines that change the visible part of a display (pan, zoom to a rectangle,
// zoom by factor, zoom reset, previous area), maps the visible world area onto its scroll bars, starts the
// display update watchdog and writes the control's error reports to the shared error log. It turns keys and
// mouse gestures into zoom and pan modes (Ctrl zoom, Alt pan, rubber band, middle-button panning), and
// clicks on display objects into their configured actions, tool components and context menus; what those
// ask of the main frame goes through one click host (ObjectClickHost.h).
//
// Coordinate systems of the control: 100 client pixels (y down), 112 the control's pixels for relative
// pans (a pan by (dx, dy) moves the visible centre by (-dx, +dy)), 119 world (y up, -16384..16383). A
// coordinate or area not set holds -1001, an unset zoom factor -1001.0.
//
// GetCorvaneView is how every other subsystem reaches the view. Every routine that needs the control does
// nothing when the control's window does not exist. UI thread only (debug builds check the control's events
// and the interaction reset); the watchdog's thread reads only the watchdog's own members.

#include "controls/DVObject.h"
#include "foundation/HookedMessageBox.h"
#include "services/MtxHandle.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/View.h"
#include "protocol/WindowMessages.h"
#include "services/ShownView.h"
#include "view/AttributePair.h"
#include "app/ProcessDisplayWD.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCorvaneApp;
class CDVAttributes;
class CDVPlayer;
class CDispArgs;
class CEventSink;
class CIniFileHandle;
class CLayoutHandling;
class CNoteMarkDlg;
class CObjectClickHost;
class QRubberBand;

class CCorvaneView : public CView, public CHookedMessageBox, public IShownView {
  DECLARE_DYNCREATE(CCorvaneView)

 public:
  static constexpr LONG kClientCoordinates = 100;
  static constexpr LONG kPixelCoordinates = 112;
  static constexpr LONG kWorldCoordinates = IShownView::kWorldCoordinates;
  static constexpr LONG kWorldMin = -16384;
  static constexpr LONG kWorldMax = 16383;
  static constexpr LONG kUnset = -1001;
  static constexpr double kUnsetFactor = -1001.0;
  static constexpr UINT kDisplayControlId = 1001;
  // Posted to the main frame after a display loaded: wParam 1 the topology-colouring upgrade notice, 0 the
  // missing version information.
  static constexpr UINT kVersionNoticeMessage = wm::kVersionNotice;
  // The scroll bars' range.
  static constexpr int kScrollMax = 32767;
  // Where a zoom or pan comes from: a single command, a step of a mouse-wheel series, of a gesture series.
  static constexpr LONG kSingle = 0;
  static constexpr LONG kWheelSeries = 1;
  static constexpr LONG kGestureSeries = 2;
  // The control's event interface, as its event-sink map connects to it.
  static IID DisplayEventsIid();

  CCorvaneView();
  ~CCorvaneView() override;
  CCorvaneView(const CCorvaneView&) = delete;
  CCorvaneView& operator=(const CCorvaneView&) = delete;
  // `view` as the process display view it is; null when it is no living one. The application object, on a
  // floor below the view's, finds the view this way: it needs neither a body nor the type information of the
  // view.
  static CCorvaneView* FromView(const CView* view) {
    for (CCorvaneView* living : s_livingViews) {
      if (static_cast<const CView*>(living) == view) return living;
    }
    return nullptr;
  }

  // ---- the view (window, painting, keys, scroll bars) ----

  // Links the frame's settings access, marks the view ready and starts the watchdog (first time).
  void OnInitialUpdate() override;
  // Resets the interaction modes, then the class library's handling.
  void OnActivateFrame(UINT state, CFrameWnd* frame) override;
  // Connects the event-sink map to the display control (child 1001) and disconnects it again.
  void ConnectControlEvents(UINT id, IDispatch* control, BOOL connect) override;
  // The click steps it posts itself open boxes (a notice, the login, a tool's error): kept while one waits.
  BOOL MessageOpensBox(UINT message, WPARAM wParam, LPARAM lParam) const override;

  // Maps the visible world rectangle onto the two scroll bars (range 0..32767, page the visible width or
  // height, position x1 + 16384 and 16383 - y2 clamped); with m_scrollBarsOn 0 both are hidden (range 0..0).
  virtual void SetupScrollbars();

  // The message handlers. The display control fills the view's client area: at every size change of the
  // view (login, a bar shown or hidden, the alarm row, full screen, the window's size) and at paint.
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnTimer(UINT_PTR id);
  // Pan by scroll bar; nothing while zoom and pan are not allowed on the display.
  void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);

  // ---- the display control's events ----

  // Event 1: stores the local time (whole seconds) as the watchdog's last update.
  void OnUpdateDvPlayerCtrl();
  void OnKeyDownDvPlayerCtrl(short* key, short shift);
  void OnKeyUpDvPlayerCtrl(short* key, short shift);
  void OnDblClickDvPlayerCtrl();
  void OnMouseDownDvPlayerCtrl(short button, short shift, LONG x, LONG y);
  void OnMouseMoveDvPlayerCtrl(short button, short shift, LONG x, LONG y);
  void OnMouseUpDvPlayerCtrl(short button, short shift, LONG x, LONG y);
  void OnClickDvPlayerCtrl();
  void OnErrorDvPlayerCtrl(short number, BSTR* description, LONG code, const CString& source,
                           const CString& helpFile, LONG helpContext, BOOL* cancelDisplay);
  // Event 7, after the control loaded a display: display attributes, object preparation, update rate,
  // version notices; the control's automatic update is off meanwhile.
  void OnAfterViewLoadedDvPlayerCtrl();
  // Event 9: appends the report to the error log "cverrors.txt" of the temporary folder.
  void OnLogErrorDvPlayerCtrl(const CString& message, LONG severity, LONG code, const CString& why,
                              const CString& where);

  // The distance of the point (view client pixels) from the press point, latched per gesture. Click test:
  // TRUE while within the click distances ("CursorClickDeltaX/Y", 0 = unlimited). Drag test: TRUE once
  // beyond a move distance ("CursorMoveDeltaX/Y", 0 = every movement). FALSE while the last mouse position
  // is unset or without a main frame (`frame` null: the application's main window).
  BOOL CheckCursorAdaptDelta(LONG x, LONG y, BOOL clickTest, CLayoutHandling* frame);
  // The value text of the named attribute; empty for an empty collection or name, or a missing attribute.
  static CString GetCustomAttributeValue(CDVAttributes& attributes, const CString& name);

  // ---- zoom and pan ----

  // The control's client rectangle converted into the coordinate system: (x1, y1) lower left, (x2, y2)
  // upper right. All four are -1 and the answer FALSE when the control is missing or the conversion fails.
  BOOL GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG coordSystem) override;
  // The centre pixel of the client rectangle (w/2 - 1 for an even width, (w - 1)/2 for an odd one), in
  // world coordinates when `convert` is set; FALSE on failure.
  BOOL GetVisibleCenterPoint(LONG& x, LONG& y, BOOL convert) override;

  // Pans: relative (by dx, dy) or to the point (dx, dy); with the offset method the control pans by the
  // offset itself, otherwise the move is dropped on an axis where it would leave the world (not for a
  // wheel series). Stores the previous area unless `noStore` is 1; `checkAllowed` obeys the display's
  // zoom-and-pan lock. The zoom-changed report's result, 0 when nothing was done.
  BOOL DoThePanning(LONG relative, LONG dx, LONG dy, LONG coordSystem, LONG offsetMethod, LONG series,
                    LONG noStore, LONG refreshScrollBars, LONG checkAllowed);
  // The short form of the auto-zoom and locate callers: mode 0 centres the display at (x, y), 1 pans by
  // (x, y); scroll bars refreshed, no zoom-and-pan lock. `report` is not used.
  void DoThePanning(LONG mode, LONG x, LONG y, LONG coordSystem, LONG report) override;
  // Zooms to a rectangle (converted into world coordinates first when given in another system), storing
  // the visible area as previous area. `spare` is not used.
  void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG spare, BOOL removeHighlights,
                    BOOL checkAllowed);
  // The short form of the zoom-area and Find callers: highlights removed, no zoom-and-pan lock.
  void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG report) override;
  // Sets the absolute zoom factor; zooming out is refused while the visible area spans at least 65534 world
  // units both ways.
  void DoTheScaleZooming(double factor, LONG series, LONG noStore);
  // Shows the whole display; the report's result, TRUE when zoom and pan are not allowed, 0 without control.
  virtual BOOL DoTheZoomReset();
  // Toggles between the visible area and the previous one (a previous area equal to the initial area
  // resets the zoom instead).
  void DoThePrevAreaZooming();

  // The previous area: the given rectangle, or (with any -1) the visible one; the initial area is captured
  // first when unset.
  void StoreCurrentZoomArea(LONG x1, LONG y1, LONG x2, LONG y2);
  // Whether this step stores the previous area: once per wheel series, once per moving interaction.
  BOOL ShouldStorePreviousArea(LONG series);
  // The initial area becomes the visible one (with `onlyIfUnset`, only when it is unset).
  void CaptureInitialZoomArea(BOOL onlyIfUnset);
  virtual void ResetInitialZoomArea();
  virtual void ResetStoredZoomArea();

  // ---- interaction (mouse and keyboard zoom and pan modes) ----

  // The cursors of the modes (cursor resources of the program; 0 the system arrow).
  enum ModeCursor {
    kCursorArrow = 0, kCursorPan = 2, kCursorDrag = 175, kCursorZoomIn = 176, kCursorZoomOut = 177,
    kCursorZoomArea = 179, kCursorPanningBoth = 207, kCursorPanningVertical = 208, kCursorPanningHorizontal = 204,
    kCursorPanningUp = 210, kCursorPanningDown = 209, kCursorPanningLeft = 205, kCursorPanningRight = 206,
    kCursorPanningUpLeft = 211, kCursorPanningDownLeft = 213, kCursorPanningUpRight = 212,
    kCursorPanningDownRight = 214
  };
  // The panning-direction flags (at most one is set; 0 none), numbered as the view's interaction flags.
  enum PanDirection {
    kPanNone = 0, kPanNeutralBoth = 14, kPanNeutralVertical = 15, kPanUp = 16, kPanDown = 17,
    kPanNeutralHorizontal = 18, kPanLeft = 19, kPanRight = 20, kPanUpLeft = 21, kPanDownLeft = 22, kPanUpRight = 23,
    kPanDownRight = 24
  };
  // Middle-button panning: lock -1 none, 1 both axes, 2 vertical only, 3 horizontal only. Zones (client
  // pixels): 0-2 left of the press point (near, middle, far), 3-5 right, 6-8 above, 9-11 below, 12 the dead
  // zone, 13 the horizontal band, 14 the vertical band.
  struct MousePanningState {
    POINT start{kUnset, kUnset};
    POINT current{kUnset, kUnset};
    POINT delta{0, 0};
    UINT_PTR timerId = 0;
    int lock = -1;
    RECT zones[15] = {};
  };
  static constexpr UINT_PTR kMousePanningTimer = 1555;
  static constexpr UINT kMousePanningPeriod = 200;
  static constexpr LONG kKeyPanStep = 60;
  static constexpr int kDeadZone = 20;

  // Clears the mode flags; `stop` also clears the panning-direction flags (stopping mouse panning with
  // `resetPanning`); `arrow` puts the arrow back; `clearStoreOnce` also clears the store-once flags.
  virtual void ResetInteractionModes(BOOL stop = TRUE, BOOL resetPanning = TRUE, BOOL arrow = TRUE,
                                     BOOL clearStoreOnce = TRUE);
  // Clears the panning-direction flags; with `stop` also stops mouse panning.
  void ClearPanningCursorFlags(BOOL stop);
  // Ends middle-button panning: arrow cursor, timer 1555 killed, lock and zones cleared.
  void StopMousePanning();
  // TRUE when the control window exists and the cursor lies over its client rectangle (edges included).
  virtual BOOL IsCursorOverDisplay();
  // Takes the rubber band away: the control's parent redrawn, tracking start unset, tracking rectangle empty.
  virtual void EraseTrackingRectangle();
  // Zoom and pan keys (after the application's shortcuts): arrows pan by 60 pixels; Ctrl, Ctrl+Shift and
  // Alt over the display enter their modes; `passOn` 0 when the key was taken.
  void HandleZoomPanKeys(UINT key, BOOL& passOn, BOOL alt, BOOL ctrl, BOOL shift);
  // The mode setters; each stops mouse panning and shows its cursor. Those of the Alt, drag-pan and
  // zoom-band modes do nothing while another view kind than the process display is shown.
  void SetCtrlZoomMode(BOOL onlyWhenUnset);
  void SetCtrlShiftZoomOutMode(BOOL enter);
  void SetCtrlZoomBandMode(BOOL enter);
  void SetAltPanMode(BOOL enter);
  void SetAltPanDragMode(BOOL drag);
  void SetDragPanMode(BOOL enter, BOOL setCursor);
  void SetZoomBandMode(BOOL enter, BOOL setCursor);
  // Sets one panning-direction flag: the mode flags and the other direction flags are cleared.
  void SetPanDirectionFlag(int direction);
  // The cursor of the first state that holds (Alt pan, Ctrl zoom, Ctrl+Shift, Ctrl band, panning
  // direction, drag pan, zoom band); FALSE when none does.
  BOOL SetModeCursor();
  // The panning zones around the cursor for middle-button panning; FALSE when the visible area cannot be
  // read or spans the whole world both ways (nothing to pan).
  BOOL SetupPanningZones();
  // One middle-button panning step (timer 1555): direction and speed (10, 50, 150) from the cursor's zone,
  // nothing in the dead zone, nothing towards a world edge already passed.
  void DoTheMousePanning();
  // The cursor shown over the display (a ModeCursor value).
  int GetShownCursor() const { return m_shownCursor; }

  // ---- note markers and kept mappings (the mappings come with the object clicks) ----

  // One note as it travels from the note markers file to the display: the texts as read, the level of a
  // custom symbol (-1 for a standard one).
  struct NoteMarkerInfo {
    CString symbol, caKey, caValue, text, llx, lly, urx, ury, xScale, yScale, colorIndex, section, userCreated;
    CString created, modified;
    int level = -1;
  };

  // After a display file loaded: with `remove` the markers go first (deleted from the display); while a
  // user is logged in the display's markers are read and shown (`reload` takes a new snapshot of the file,
  // `lock` holds "mtxNoteMarkerWrite" throughout).
  virtual void NewFileLoadedNoteMarkerActions(BOOL remove, BOOL reload, BOOL lock);
  // Lets go of every note-marker object (with `deleteFromDisplay` removing each from the display first).
  virtual void RemoveNoteMarkers(BOOL deleteFromDisplay);
  // Lets go of the selected object and of its note-symbol wrapper.
  virtual void ReleaseSelectedNoteMarker();
  // Ends the note dialog and the link dialogs above it (and the add-link file chooser), innermost first;
  // a note dialog closed so stores nothing. For the logout.
  void CloseNoteMarkerDialogs();
  // Destroys the note dialog's window when it exists.
  void DestroyNoteMarkerDialogs();
  // Another instance changed the note markers of `displayFile`: rebuilds the notes when that is the shown
  // display and its file differs from the snapshot.
  virtual void UpdateNoteMarkerObjectsOnTheView(const CString& displayFile);

  // The notes on the display. A new note goes to the view centre, nudged away from notes already there,
  // and is written to the file at once; TRUE when its attributes could be set.
  BOOL CreateNewNoteMarker(const CString& symbol, int level);
  BOOL CreateNoteMarkerSubdrawing(const NoteMarkerInfo& note, BOOL placeAtCentre, BOOL isNew, const CString& file);
  BOOL CreateAllNoteMarkerObjectsFromIni(const CString& file);
  CDVObject CreateTheSubdrawingObject(const CString& symbol, BOOL placeAtCentre, const CString& colorIndexText);
  // Whether the symbol file is a note symbol: a custom one, or one of the five standard ones with the
  // command id that places it.
  static BOOL GetObjectIsNoteMarkerSymbol(const CString& symbol, int& commandId, BOOL& isCustom);
  // The palette index a standard symbol is drawn in; -1 for any other symbol.
  static int GetNoteMarkerSymbolDefaultColorIndex(const CString& symbol);
  BOOL DoesTheNoteMarkerExistInMemVars(const CString& id);
  BOOL ChangeNoteMarkerColorInfo(const CString& id, short colorIndex);
  BOOL UpdateNoteMarkerColors(const std::vector<CString>& ids, const std::vector<short>& indexes);
  // Removes the selected note from the display and from the file.
  void RemoveNoteMarker();
  void RemoveAppropriateNoteMarkerFromMemVars(const CString& id, BOOL eraseAndDelete);

  // The note markers file of the shown display. Changes are read, made and written under one hold of
  // "mtxNoteMarkerWrite"; when another instance keeps it too long the change is refused with a message.
  CString GetCurrentCAValueFromCustomAttrs();
  CString GetTextValueFromNoteMarkerIni(const CString& id);
  int GetCurrentNoteMarkerColorIndex(const CString& id);
  CString GetLinksFromNoteMarkerIniFile();
  std::vector<CString> GetLinksArrFromNoteMarkerIniFile();
  // Each section's name followed by "key=value" for each of its keys, in file order; empty for no file.
  std::vector<CString> GetNoteMarkerIniFileSnapshot(const CString& file);
  BOOL WriteKeyValueToAppropriateSection(const CString& file, const CString& section, const CString& key,
                                         const CString& value, BOOL stampDate);
  // "Created" on the section's first stamp, "Modified" on every later one.
  BOOL WriteModifiedDateInfo(const CString& file, const CString& section, BOOL createFolders);
  // FALSE and `changed` 0 when the text equals the stored one: nothing is written.
  BOOL WriteTextChangedInfo(const CString& id, const CString& text, int& changed);
  BOOL WriteColoringNoteMarkerInfo(const CString& id, short colorIndex);
  BOOL WriteMovingNoteMarkerInfo(const CString& id, LONG llx, LONG lly, LONG urx, LONG ury);
  BOOL WriteResizingNoteMarkerInfo(const CString& id, double xScale, double yScale, LONG llx, LONG lly, LONG urx,
                                   LONG ury);
  BOOL AddNewLinkToNoteMarkerIniFile(const CString& link);
  BOOL RemoveLinkFromNoteMarkerIniFile(const CString& link);
  BOOL DeleteAppropriateSection(const CString& section, const CString& file);
  // Refreshes the snapshot, tells the other instances and hands the file for shadowing.
  void SendTheNoteMarkerUpdate();

  // ---- editing notes with the mouse ----

  // 1 when the user may not change the selected note, 0 when he may: a standard symbol by the right of its
  // command, a custom one by the right of its level ("Visibility"; none or another value denies). Each rule
  // is asked once per gesture; with `showMessage` a fresh denial is reported. The outputs are -1 / empty
  // until a rule was asked. 1 without a main frame (`frame` null: the application's main window).
  int CheckNoteMarkerAuthorizations(BOOL showMessage, CString& group, int& requiredLevel, int& currentLevel,
                                    CLayoutHandling* frame = nullptr);
  // The selected object's note-symbol file (a subdrawing of a note symbol) and its command id (-1 for a
  // custom symbol); empty otherwise.
  CString GetCurrentNoteMarkerSymbolFile(int& commandId);
  CString GetCurrentVisibilityFromCustomAttrs();
  // The note steps of the control's mouse events (window units of the control; button 1 left, 2 right). The
  // press picks the object under the cursor (TRUE when it is a subdrawing: the press ends there); a move
  // drags or scales the picked note; the release writes the result once, or opens the note dialog after a
  // left click without movement.
  BOOL NoteMarkerPress(short button, LONG x, LONG y);
  void NoteMarkerMove(short button, short shift, LONG x, LONG y);
  void NoteMarkerRelease(short button, LONG x, LONG y);
  // Shows the note dialog of the selected note (read-only without the right) and stores its text after OK.
  void OpenNoteMarkerDialog();
  CNoteMarkDlg& NoteMarkDialog() { return *m_noteMarkDlg; }

  // Scale limits and step of a right drag.
  static constexpr double kNoteScaleStep = 1.07;
  static constexpr double kNoteScaleMin = 0.05;
  static constexpr double kNoteScaleMax = 11.0;

  // The note objects this view added to the display, in the order they were made, and the object picked by
  // the last mouse press (any object) with its note-symbol wrapper (only when it is a note).
  std::vector<CDVObject> m_noteMarkers;
  CDVObject m_selectedNoteMarker;
  CDVObject m_selectedNoteMarkerSymbol;
  std::vector<CString> m_noteMarkerSnapshot;
  // The gesture on a note: custom symbol, its colour at the press (-1 none), the control's saved "Auto
  // Repair Type" (-1 none), press and last point (window units), moved or scaled at least once.
  BOOL m_noteMarkerCustom = FALSE;
  int m_noteMarkerPressColor = -1;
  LONG m_savedAutoRepairType = -1;
  POINT m_noteMarkerPress{kUnset, kUnset};
  POINT m_noteMarkerLast{kUnset, kUnset};
  int m_noteMarkerDragged = 0;

  // Releases the variable mappings kept for a tool component.
  virtual void ReleaseMappedVars();

  // ---- object clicks, custom attributes, tool launcher, context menu ----

  // What a deferred object action keeps of the clicked object: the command text and the object's data.
  struct ClickedObjectRecord : ObjectCommandContext {
    CString command;
  };

  // Event 10 of the control: a left or right click on a display object (x, y client coordinates of the view).
  void OnClickOnObjectDvPlayerCtrl(short button, LONG x, LONG y, IDispatch* object, const CString& extendedName);
  // The object inside an embedded display that takes the click; non-zero when one was found (`found` then
  // holds it). `file` receives the embedded display's file (emptied when nothing was found). An embedded
  // display already on the search path is not searched again.
  int CheckEmbeddedMouseClick(short button, IDispatch* object, CString& file, CDVObject& found, LONG x, LONG y,
                              BOOL topLevel);
  BOOL IsObjectClickEnabled(short button, IDispatch* object);
  BOOL HasClickAttribute(CDVAttributes& attributes);
  BOOL HasClickAction(IDispatch* object);
  BOOL IsObjectClickable(short button, IDispatch* object, LONG x, LONG y);
  static BOOL ObjectHasBackRule(IDispatch* object);
  // A display object's wrapper holding its own reference to a borrowed pointer.
  static CDVObject BorrowObject(IDispatch* object);
  // The handlers of the view's deferred click actions.
  LRESULT OnChangePictureOnClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnExecuteClickedObjectCmd(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowLoginForClick(WPARAM wParam, LPARAM lParam);
  LRESULT OpenToolOnClick(WPARAM wParam, LPARAM lParam);

  // Custom attributes and mapped variables of display objects.
  BOOL CheckSACustomAttribute(const CString& name, CDVAttributes& attributes, CString& value, BOOL clearAfterRead);
  CString GetAllCustomAttributes(IDispatch* object, AttributeList& own, AttributeList& innerView);
  static CString GetAttributesString(const AttributeList& list);
  CString GetSubdrawingMappedDataVariables(IDispatch* object, AttributeList& list, BOOL keep);
  // 1 when the user's level in the object's group was obtained, else 0 (also for an empty object).
  int GetCustomAttrAuthorizationValues(BOOL query, IDispatch* object, int& isSubdrawing, int& levelFound,
                                       CString& group, int& currentLevel, int& requiredLevel,
                                       CString* requiredLevelText = nullptr);

  // The tool launcher.
  void ToolLauncherSaOpenDialog(LONG x, LONG y, IDispatch* object, const CString& attributeName, BOOL fromInnerView,
                                const ClickedObjectRecord& data);
  void DoToolLauncherSaOpenDialog(const CString& progId, const CString& extendedName,
                                  const std::vector<CString>& arguments, const AttributeList& attributes,
                                  const CString& opcItemId);
  void ShowToolComponentError(const CString& component, const CString& function, HRESULT error);

  // The object context menu (x, y client coordinates of the view).
  void OpenContextMenu(LONG x, LONG y, IDispatch* object, const CString& extendedName, CWnd* frame);

  // What the clicks ask of the frame; the frame's own unless a test puts another in (taken over).
  CObjectClickHost& ClickHost();
  void SetClickHost(std::unique_ptr<CObjectClickHost> host);

  // ---- state kept for the other subsystems ----

  // The frame's settings access (borrowed; taken at the first initial update).
  CIniFileHandle* m_iniFileHandle = nullptr;
  CProcessDisplayWD m_displayWatchdog;
  // An object click or its deferred action is pending.
  int m_clickInProgress = 0;
  double m_rememberedZoomFactor = kUnsetFactor;
  LONG m_previousZoomArea[4] = {kUnset, kUnset, kUnset, kUnset};
  LONG m_initialZoomArea[4] = {kUnset, kUnset, kUnset, kUnset};
  // Set by the initial update; the application waits for it before it creates the display control.
  int m_viewReady = 0;
  // Scroll bars shown; switched by the frame.
  int m_scrollBarsOn = 0;
  // When the application last opened a display (local time as an OLE date; 0 none).
  DATE m_displayOpenedTime = 0.0;

  // Interaction flags (zoom and pan modes, latches, store-once flags) and the mouse positions.
  int m_ctrlZoomMode = 0;
  int m_ctrlShiftZoomOutMode = 0;
  int m_ctrlBandMode = 0;
  int m_altPanMode = 0;
  int m_altPanDragMode = 0;
  int m_panPending = 0;
  int m_dragPanMode = 0;
  int m_zoomPending = 0;
  int m_zoomBandMode = 0;
  int m_clickLatch = 0;
  int m_dragLatch = 0;
  int m_seriesStored = 0;
  int m_interactionStored = 0;
  int m_mousePanningActive = 0;
  POINT m_lastMousePosition{kUnset, kUnset};  // client pixels
  POINT m_pressPoint{kUnset, kUnset};         // screen pixels
  POINT m_trackingStart{kUnset, kUnset};      // client pixels
  RECT m_trackingRect{0, 0, 0, 0};
  // Note-marker rights of the object under the mouse, cleared at every press and release: per rule
  // (standard, global, application, user note) "asked" and "denied", and what the asked rule answered.
  int m_noteMarkerAuthCache[8] = {};
  struct NoteMarkerAuthAnswer {
    CString group;
    int requiredLevel = -1;
    int currentLevel = -1;
  };
  NoteMarkerAuthAnswer m_noteMarkerAuthAnswers[4];
  int m_noteMarkerDenialTold = 0;
  int m_panDirection = kPanNone;
  MousePanningState m_mousePanning;
  POINT m_dragAnchor{kUnset, kUnset};  // client pixels
  int m_shownCursor = kCursorArrow;
  // The last deferred click, the mappings kept for a tool component and the tool being opened.
  ClickedObjectRecord m_clickedObject;
  std::vector<IDispatch*> m_keptMappings;
  IDispatch* m_pToolLauncher = nullptr;
  int m_toolLaunchInProgress = 0;

 protected:
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  // The living views, in the order they were made (the constructor adds, the destructor removes).
  inline static std::vector<CCorvaneView*> s_livingViews;

  static CCorvaneApp* App();
  static CLayoutHandling* MainLayout();
  CDVPlayer* Player() const;
  BOOL HasPlayerWindow() const;
  BOOL IsDocumentBusy() const;
  BOOL IsZoomPanAllowed() const;
  BOOL ZoomChanged(BOOL deferred, BOOL removeHighlights, BOOL refreshScrollBars, BOOL followUp);
  void RememberZoomFactor(double oldCurrent);
  void Scroll(int bar, UINT code, UINT pos);
  void BuildEventSink();
  void LeaveInteractionOnKeyUp(UINT key, short shift);
  // Note markers.
  using NoteKey = std::pair<CString, CString>;
  static CString NoteSection(const CString& id);
  static CString NoteIdOf(CDVObject& object);
  CString NoteMarkerFile(BOOL createFolder) const;
  CIniFileHandle* NoteIni() const;
  CMtxHandle::Lock LockNoteMarkers();
  // Tells the operator in a box why a change of the note markers file (`notDone` says which) was not made.
  static void ReportNoteFileNotLocked(const char16_t* caller, const char16_t* notDone);
  BOOL WriteNoteKeys(const CString& id,
                     const std::function<std::vector<NoteKey>(CIniFileHandle&, const CString&)>& keys,
                     const char16_t* caller);
  CString NewNoteId(const CString& file);
  // Removes the sections of notes whose writing was cut off (a writer killed before the symbol, the last key,
  // was written); the caller holds "mtxNoteMarkerWrite". Every note is written whole under one hold of it, so
  // a section without its symbol found under the hold was left by a writer that is gone.
  void RemoveInterruptedNotes(const CString& file);
  // FALSE, the operator told in a box, when the note could not be stored.
  BOOL WriteNewNote(NoteMarkerInfo& note, CDVObject& object, const CString& file, const CString& user,
                    const CString& levelText);
  void PlaceStoredNote(const NoteMarkerInfo& note, CDVObject& object);
  static void DeleteNoteObject(CDVObject& note);
  BOOL MoveZoomPan(LONG x, LONG y, BOOL firstMove);
  void FitDisplayControl();
  void ApplyScrollbars();
  // The key modes follow the keys held at a mouse event over the display (its shift state), since a key may
  // go down or up where the display does not see it (the menu bar takes the keyboard at a lone Alt's
  // release): a Ctrl or Alt mode whose key is no longer held ends, and a held Ctrl or Alt without its mode
  // enters it.
  void TakeHeldModifierKeys(short shift);
  void ClearNoteMarkerAuthCache();
  BOOL NoteMarkerMoveStep(LONG x, LONG y);
  BOOL NoteMarkerScaleStep(LONG y);
  static BOOL IsOutsideWorld(LONG llx, LONG lly, LONG urx, LONG ury);
  void ShowModeCursor(int cursor);
  BOOL AnyModeFlag() const;
  BOOL AnyInteractionFlag() const;
  BOOL IsProcessDisplayShown() const;
  BOOL IsLoggedIn() const;
  void PanByAnchorDelta(LONG x, LONG y);
  void DrawRubberBand(LONG x, LONG y);
  POINT CursorInClient();
  int CheckEmbeddedMouseClickOnPath(short button, IDispatch* object, CString& file, CDVObject& found, LONG x, LONG y,
                                    BOOL topLevel, std::vector<CString>& path);
  BOOL CollectClickedObject(IDispatch* target, LONG x, LONG y, const CString& extendedName, ClickedObjectRecord& data,
                            BOOL& isSubdrawing);
  // The levels as texts, all custom attributes and the mapped variables (kept for a tool component).
  void CollectObjectData(IDispatch* target, int required, int current, ObjectCommandContext& data);
  BOOL FindClickAttribute(const CString& name, CDVAttributes& own, CDVAttributes* inner, CString& value);
  void RunObjectCommand(int kind, const CString& text, const ObjectCommandContext& data);
  // The object's extent in screen coordinates, normalized; empty when it has none.
  RECT ObjectScreenRect(IDispatch* object);
  void ReleaseToolLauncher();

 public:
  // ---- compatibility with callers that only know the embedded-display check ----

  // TRUE when the display object is an embedded display: a subdrawing (type 21) whose file carries ".v"
  // (the forms of CCorvaneApp::IsSuffixFound, shortcuts not allowed); `file` is then that file name, else
  // empty. A failing call of the object counts as FALSE.
  static BOOL IsEmbeddedDisplay(CDVObject& object, CString& file);
  // The same for a plain dispatch pointer of a display object (not taken over); FALSE for null.
  static BOOL IsEmbeddedDisplayFromDispatch(IDispatch* object, CString& file);

 private:
  CEventSink* m_eventSink = nullptr;
  std::unique_ptr<CObjectClickHost> m_clickHost;
  std::unique_ptr<CNoteMarkDlg> m_noteMarkDlg;
  QPointer<QRubberBand> m_rubberBand;
};

// The process display view: the active view when it is one, else the view of slot 0; null without a main
// window or an active view.
CCorvaneView* GetCorvaneView();
