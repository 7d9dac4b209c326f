#pragma once
// COleDropTarget: lets a window take what the user drags onto it from another program or the desktop: a list
// of files (program paths: drive letter, backslashes) or plain text. A registered window gets the drag's
// enter, moves and the drop through the target's virtual members, each with the point in the window's client
// coordinates; what the members answer decides whether the drag shows it can drop.
//
// The registered window takes every drag over it and over its child windows (the children stop taking drops
// of their own, so a drop on an edit field reaches the window and not the field's own text insertion). One
// target per window; the registration ends with Revoke or the target's destruction. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/Point.h"

#include <memory>
#include <vector>

class CWnd;

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4

// What a drag carries. Files that lie outside every drive of the simulated machine are left out.
class COleDataObject {
 public:
  COleDataObject() = default;
  COleDataObject(std::vector<CString> files, BOOL hasFileList, CString text, BOOL hasText);

  // TRUE when the drag carries a list of files (which may name none of the machine's files).
  BOOL HasFileList() const { return m_hasFileList; }
  const std::vector<CString>& GetFiles() const { return m_files; }
  // TRUE with the text when the drag carries plain text.
  BOOL GetText(CString& text) const;

 private:
  std::vector<CString> m_files;
  BOOL m_hasFileList = FALSE;
  CString m_text;
  BOOL m_hasText = FALSE;
};

class COleDropTarget {
 public:
  COleDropTarget();
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // Registers the target on the window. FALSE for a window that does not exist or a target already registered.
  BOOL Register(CWnd* wnd);
  // Ends the registration (nothing when there is none).
  void Revoke();
  // The window the target is registered on; null when none.
  CWnd* GetRegisteredWindow() const;

  // The drag enters the window or moves over it: the effect it may have (DROPEFFECT_NONE: no drop here).
  // The base answers DROPEFFECT_NONE.
  virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* wnd);
  // The drop; TRUE when it was taken. The base takes nothing.
  virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);

 private:
  class Filter;
  std::unique_ptr<Filter> m_filter;
};
