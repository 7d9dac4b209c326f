/*
 * Serves two components' event interfaces with one dispatch object: the constructor enters both
 * interface ids and binds ids 1 to 3 to handlers. OKPressed and CancelPressed only trace.
 * BrowsePressed reads its arguments by position, asks the application for a file and writes the
 * answer into the same argument list.
 */
#include "app/CorvaneSink.h"

#include "app/CorvaneApp.h"
#include "platform/core/Handles.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Wnd.h"

namespace {

const GUID kColorToolEvents = platform::com::GuidFromText(u"{CB090F03-E379-4452-B131-27B049EA7E43}");
const GUID kOptionsDialogEvents = platform::com::GuidFromText(u"{D7153CD0-74A1-4F81-8862-33DEFCB7AA95}");

// BrowsePressed's arguments, left to right.
enum BrowseArg : UINT { kParent = 0, kMode, kFirstText, kSecondText, kPath, kResult, kCancelled };

}  // namespace

CCorvaneSink::CCorvaneSink(CCorvaneApp* app) : m_app(app) {
  AddInterface(kColorToolEvents);
  AddInterface(kOptionsDialogEvents);
  AddMethod(1, u"OKPressed", [this](CDispArgs&, COleVariant&) { OKPressed(); });
  AddMethod(2, u"CancelPressed", [this](CDispArgs&, COleVariant&) { CancelPressed(); });
  AddMethod(3, u"BrowsePressed", [this](CDispArgs& args, COleVariant&) { BrowsePressed(args); });
}

CCorvaneSink::~CCorvaneSink() = default;

// Null when no application was given and the process's object is not a CCorvaneApp; BrowsePressed
// then reports cancelled.
CCorvaneApp* CCorvaneSink::App() const { return m_app ? m_app : dynamic_cast<CCorvaneApp*>(AfxGetApp()); }

void CCorvaneSink::OKPressed() { TRACE(u"CCorvaneSink::OKPressed()\n"); }

void CCorvaneSink::CancelPressed() { TRACE(u"CCorvaneSink::CancelPressed()\n"); }

void CCorvaneSink::BrowsePressed(CDispArgs& args) {
  TRACE(u"CCorvaneSink::BrowsePressed(...)\n");
  args.SetBool(kCancelled, false);
  CString path = args.String(kPath);
  // A handle value above 0x7FFFFFFF arrives as a negative number; the cast gives its 32 bits back,
  // so -1 becomes 0xFFFFFFFF.
  CWnd* parent = CWnd::FromHandle(platform::HandleFromValue(static_cast<std::uint32_t>(args.Long(kParent))));
  CCorvaneApp* app = App();
  const BOOL chosen = app && app->BrowseForFile(path, args.Short(kMode), TRUE, args.String(kFirstText),
                                                args.String(kSecondText), parent);
  if (chosen) {
    args.SetVariant(kResult, COleVariant(path));
    return;
  }
  args.SetBool(kCancelled, true);
}
