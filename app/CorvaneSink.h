#pragma once
// CCorvaneSink: the automation object that the colour setting tool and the options dialog component call back
// when their dialog's buttons are pressed. One dispatch implementation answers both components' event
// interfaces; its members are, by dispatch id: 1 "OKPressed", 2 "CancelPressed", 3 "BrowsePressed" (parent
// window, mode, first text, second text, path, out result, out cancelled). A browse request shows the
// program's file chooser through the application (CCorvaneApp::BrowseForFile).
//
// The application owns one by value; that first reference is the owner's and is never released, so the
// connections the components hold only add and drop their own. UI thread only.

#include "platform/com/DispatchObject.h"

class CCorvaneApp;

class CCorvaneSink : public CDispatchObject {
 public:
  // `app` answers the browse requests; null: the process's application object at the time of the request.
  explicit CCorvaneSink(CCorvaneApp* app = nullptr);
  ~CCorvaneSink() override;

  void OKPressed();
  void CancelPressed();
  // Shows the chooser starting at the path's folder (parent 0: owned by the main window). With a chosen file
  // the result becomes its path as a text; otherwise cancelled becomes TRUE and the result stays as it was.
  void BrowsePressed(CDispArgs& args);

 private:
  CCorvaneApp* App() const;

  CCorvaneApp* m_app;
};
