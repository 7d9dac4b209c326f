#pragma once
// CCorvaneDoc: the program's one document, which stands for the process display shown in the display
// control. It holds no data of its own: opening it loads the display file into the control, timing the load
// and reporting it to the base system. A failed load is retried a second later by the frame, three times in
// the life of the process; every later failure writes a dump and shows a fixed message.
//
// Every document also takes part in automation: it answers the dispatch interface kDispatchIid, which has
// no members, and holds the application lock from construction to destruction, so a process started for an
// automation client lives exactly as long as the documents it serves. UI thread only.

#include "foundation/HookedMessageBox.h"
#include "platform/com/ComTypes.h"
#include "platform/ui/Document.h"

class CCorvaneDoc : public CDocument, public CHookedMessageBox {
 public:
  // {A086A6D8-CC12-4D9B-8184-BE54DB4FFCD7}
  static const IID kDispatchIid;
  // Load failures of the process that are retried by the frame; later ones write a dump.
  static constexpr int kRetriedLoadFailures = 3;
  // The hint every view gets when the document closes.
  static constexpr LPARAM kCloseHint = 16;

  CCorvaneDoc();
  ~CCorvaneDoc() override;

  // The active document of the application's main window; null without a main window.
  static CCorvaneDoc* GetDoc();

  BOOL OnNewDocument() override;
  // Loads the display file into the display control (see the class comment); FALSE when nothing was
  // loaded: a missing file the control does not show (message "<path> was not found."), a file that cannot
  // be opened, or one of the first three load failures of the process (the frame then retries).
  BOOL OnOpenDocument(LPCTSTR pathName) override;
  // Tells every view kCloseHint, then closes the document.
  void OnCloseDocument() override;

  // Failed loads so far in this process; never reset.
  int m_viewFileLoadFailures = 0;
  // Set while OnOpenDocument runs; the application and the view ignore requests while it is set.
  int m_isOpening = 0;

 private:
  BOOL LoadFailed();
};
