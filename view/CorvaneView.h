#pragma once
// CCorvaneView: the process display view. This is the part the automatic zoom reads: the visible part of
// the display in a coordinate system of the display control (100 client, 112 screen, 119 world). The
// window, events and commands join it with the process display view subsystem. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

class CDVObject;

class CCorvaneView {
 public:
  static constexpr LONG kWorldCoordinates = 119;

  CCorvaneView() = default;
  virtual ~CCorvaneView() = default;
  CCorvaneView(const CCorvaneView&) = delete;
  CCorvaneView& operator=(const CCorvaneView&) = delete;

  // The client rectangle converted into the coordinate system: first the right-top corner, then the
  // left-bottom one. All four are -1 and the answer FALSE when the control is missing or the conversion fails.
  virtual BOOL GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG coordSystem);
  // The centre of the client rectangle, in world coordinates when `convert` is set; FALSE on failure.
  virtual BOOL GetVisibleCenterPoint(LONG& x, LONG& y, BOOL convert);
  // Zooms the display control to the rectangle (converted into world coordinates first when given in
  // another system) and reports the zoom change to the base system with `report`.
  virtual void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG report);
  // Mode 0 centres the display at (x, y) given in the coordinate system; reports the zoom change with
  // `report`.
  virtual void DoThePanning(LONG mode, LONG x, LONG y, LONG coordSystem, LONG report);

  // What the application asks of the view around a display load; they do nothing until the view's note
  // markers, variables, zoom areas and scroll bars join it. Before another display is loaded: the selected
  // note marker and the note markers (with `deleteFromDisplay` also deleted from the display) and the mapped
  // variables are released. After a load: the note-marker actions of a newly loaded display, and the
  // captured initial and stored zoom areas forgotten. After a zoom: the scroll bars set up again.
  virtual void ReleaseSelectedNoteMarker() {}
  virtual void RemoveNoteMarkers(BOOL deleteFromDisplay) { (void)deleteFromDisplay; }
  virtual void ReleaseMappedVars() {}
  virtual void NewFileLoadedNoteMarkerActions(BOOL remove, BOOL reload, BOOL lock) {
    (void)remove; (void)reload; (void)lock;
  }
  virtual void ResetInitialZoomArea() {}
  virtual void ResetStoredZoomArea() {}
  virtual void SetupScrollbars() {}

  // TRUE when the display object is an embedded display: a subdrawing (type 21) whose file carries ".v"
  // (the forms of CCorvaneApp::IsSuffixFound, shortcuts not allowed); `file` is then that file name, else
  // empty. A failing call of the object counts as FALSE.
  static BOOL IsEmbeddedDisplay(CDVObject& object, CString& file);
  // The same for a plain dispatch pointer of a display object (not taken over); FALSE for null.
  static BOOL IsEmbeddedDisplayFromDispatch(IDispatch* object, CString& file);
};
