#pragma once
// CStartView: the view of the start window. It holds the process display control, which always fills the
// view, and shows one display file in it with live values. UI thread only.

#include "controls/DVPlayer.h"
#include "platform/ui/View.h"

class CStartView : public CView {
 public:
  CStartView() = default;
  ~CStartView() override = default;

  // Creates the display control inside the view; FALSE when the control cannot be created.
  BOOL CreatePlayer();
  // Shows a display file (program path "C:\..." or native path); FALSE with the reason in `error`.
  BOOL ShowDisplay(const CString& file, CString* error);
  // The display that is shown; empty before the first successful ShowDisplay.
  const CString& ShownDisplay() const { return m_shown; }

 protected:
  void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()

 private:
  CDVPlayer m_player;
  CString m_shown;
};
