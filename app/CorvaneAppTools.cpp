// CCorvaneApp: visual tools of the base system, opened through the login manager beside the workplace.

#include "app/CorvaneApp.h"

#include "services/FrameServices.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"

#include <QRegularExpression>

namespace {

using platform::com::TryInvokeByName;

constexpr UINT kIdsNotConnectedToApplication = 165;  // "Not connected to TORMAN application."
constexpr UINT kIdsCannotLaunchTool = 251;           // "Cannot launch the appropriate tool."
constexpr UINT kIdsKeplErrorCode = 140;              // "KEPL error code"

// A rectangle as the login manager takes it: four longs, top, left, bottom, right.
COleVariant RectangleArray(LONG left, LONG top, LONG right, LONG bottom) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 4);
  const LONG values[4] = {top, left, bottom, right};
  for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(array, &i, const_cast<LONG*>(&values[i]));
  return COleVariant::FromArray(array);
}

// Whether the tool's window stays on top: the login manager's named value "TOPMOST_ARG".
void SendTopmostArg(IDispatch* loginManager, bool topmost) {
  // The result is not looked at, so a failed event does not keep the tool from starting. The
  // COleVariant temporary lives until the whole call has returned, which is long enough for the
  // reference passed here.
  TryInvokeByName(loginManager, u"RaiseEvent", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT,
                  CString(u"TOPMOST_ARG"), static_cast<const VARIANT&>(COleVariant(topmost)));
}

// With error 7 the text reads "Cannot launch the appropriate tool. KEPL error code: 7." The code
// shows 0 when the call failed before the login manager filled it in.
void ShowToolFailure(LONG keplError) {
  CHookedMessageBox().DoMessageBox(
      CString::Formatted(u"%s %s: %ld.", CNLSResourceLoader::LoadLocalizedString(kIdsCannotLaunchTool),
                         CNLSResourceLoader::LoadLocalizedString(kIdsKeplErrorCode), static_cast<long>(keplError)),
      MB_ICONERROR);
}

}  // namespace

// Works in two passes: collect every match in the unchanged text, then replace. Matching ignores
// case and word boundaries, so "ops_call" is replaced, and so is the middle of "MY_OPS_CALLER",
// which becomes "MY_NOT_SUPPORTEDER".
CString CCorvaneApp::NeutraliseProcessCalls(const CString& attributes) {
  QString text = attributes.qstr();
  static const QRegularExpression kProcessCalls(QStringLiteral("OPS_PROCESS|OPS_CALL"),
                                                QRegularExpression::CaseInsensitiveOption);
  // From the end towards the beginning, so that the earlier places stay where they were found.
  std::vector<std::pair<int, int>> places;
  for (auto it = kProcessCalls.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    places.emplace_back(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()));
  }
  // The replacement is longer than either word. In "OPS_CALL;OPS_CALL" the places are 0 and 9;
  // replacing the first one first would move the second to 14 and make its stored place wrong.
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    text.replace(place->first, place->second, QStringLiteral("NOT_SUPPORTED"));
  }
  return CString(text);
}

// Runs before anything is sent to the login manager, and its last check is what lets the callers
// use m_loginManager without testing it. Only a missing login is told to the user; missing names
// or a missing login manager fail silently.
HRESULT CCorvaneApp::ToolPreconditions(BOOL namesGiven) {
  if (!namesGiven) return E_FAIL;
  if (!IsUserLoggedIn()) {
    DoMessageBoxId(kIdsNotConnectedToApplication, MB_ICONINFORMATION);
    return E_FAIL;
  }
  if (m_loginManager == nullptr) return E_FAIL;
  return S_OK;
}

// Sets every output to zero first, so the callers have defined values on each early way out. The
// position is the session window's corner plus the layout's offsets: a window at left 100, top 50
// with offsets 20 and 30 gives x = 120, y = 80.
void CCorvaneApp::ToolPlacement(LONG& x, LONG& y, LONG& mouseX, LONG& mouseY, RECT& window) {
  x = y = mouseX = mouseY = 0;
  window = RECT{0, 0, 0, 0};
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return;
  if (CFrameServices* services = GetFrameServices()) services->GetSessionWindowRect(window, TRUE);
  auto* layout = dynamic_cast<CLayoutHandling*>(m_pMainWnd);
  x = window.left + (layout ? layout->m_iVKEPLToolOffsetX : 0);
  y = window.top + (layout ? layout->m_iVKEPLToolOffsetY : 0);
  POINT cursor{0, 0};
  // If the cursor position can't be read, the mouse coordinates stay 0 and the tool is still
  // started.
  if (GetCursorPos(&cursor)) {
    mouseX = cursor.x;
    mouseY = cursor.y;
  }
}

// The frame's argument block replaces the given arguments as a whole; the two are never merged. An
// empty block, or no frame services, falls back to what the caller gave.
CString CCorvaneApp::ToolArguments(const CString& given, BOOL useArgumentBlock) {
  if (!useArgumentBlock || m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return given;
  CFrameServices* services = GetFrameServices();
  const CString block = services ? services->GetCurrentArgsListForKEPL() : CString();
  return block.IsEmpty() ? given : block;
}

HRESULT CCorvaneApp::ToolRunByToolId(const CString& toolId, LONG size, const CString& topmost,
                                     const CString& arguments, LONG left, LONG top, LONG right, LONG bottom,
                                     BOOL useArgumentBlock) {
  TRACE(u"CCorvaneApp::ToolRunByToolId(...)\n");
  const HRESULT ready = ToolPreconditions(!toolId.IsEmpty());
  if (FAILED(ready)) return ready;
  // The command line can only add the topmost state: with m_topmost set, a tool called with "0" is
  // still announced as topmost. The event goes out before the tool is run.
  SendTopmostArg(m_loginManager, m_cmdLine.m_topmost || topmost == u"1");
  LONG x = 0;
  LONG y = 0;
  LONG mouseX = 0;
  LONG mouseY = 0;
  RECT window{};
  ToolPlacement(x, y, mouseX, mouseY, window);
  const CString argumentText = ToolArguments(arguments, useArgumentBlock);
  LONG keplError = 0;
  COleVariant unused;
  // The VTS list must match the arguments in number, order and type, since the call packs them by
  // that list alone. The window rectangle goes before the caller's own rectangle; both have the
  // same type, so a swap would go unnoticed.
  const HRESULT hr = TryInvokeByName(
      m_loginManager, u"RunToolById", DISPATCH_METHOD, VT_EMPTY, nullptr,
      VTS_BSTR VTS_PI4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_VARIANT VTS_VARIANT VTS_I4 VTS_BSTR VTS_PVARIANT, toolId,
      &keplError, x, y, mouseX, mouseY,
      static_cast<const VARIANT&>(RectangleArray(window.left, window.top, window.right, window.bottom)),
      static_cast<const VARIANT&>(RectangleArray(left, top, right, bottom)), size, argumentText,
      static_cast<VARIANT*>(&unused));
  if (FAILED(hr)) ShowToolFailure(keplError);
  VKEPLToolOpenToolId(x, y, toolId, size);
  return hr;
}

HRESULT CCorvaneApp::ToolRunByVsoFile(const CString& file, const CString& objectName, const CString& attributes,
                                      const CString& style, LONG size, const CString& topmost,
                                      const CString& arguments, LONG left, LONG top, LONG right, LONG bottom,
                                      BOOL useArgumentBlock, BOOL neutraliseProcessCalls) {
  TRACE(u"CCorvaneApp::ToolRunByVsoFile(...)\n");
  const HRESULT ready = ToolPreconditions(!file.IsEmpty() && !objectName.IsEmpty());
  if (FAILED(ready)) return ready;
  SendTopmostArg(m_loginManager, m_cmdLine.m_topmost || topmost == u"1");
  LONG x = 0;
  LONG y = 0;
  LONG mouseX = 0;
  LONG mouseY = 0;
  RECT window{};
  ToolPlacement(x, y, mouseX, mouseY, window);
  CString slashed = file;
  // The path goes on with forward slashes, "D:\pics\pump.v" as "D:/pics/pump.v", and the same
  // converted text is used for the later VKEPLToolOpenToolVso call.
  slashed.Replace(u"\\", u"/");
  const CString attributeText = neutraliseProcessCalls ? NeutraliseProcessCalls(attributes) : attributes;
  const CString argumentText = ToolArguments(arguments, useArgumentBlock);
  LONG keplError = 0;
  COleVariant unused;
  // Unlike RunToolById, this call also carries the object name, the attributes and the style,
  // which is reduced to a flag: "1" is sent as 1, any other text as 0.
  const HRESULT hr = TryInvokeByName(
      m_loginManager, u"RunToolByFile", DISPATCH_METHOD, VT_EMPTY, nullptr,
      VTS_BSTR VTS_BSTR VTS_PI4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_VARIANT VTS_VARIANT VTS_BSTR VTS_BOOL VTS_I4 VTS_BSTR
          VTS_PVARIANT,
      slashed, objectName, &keplError, x, y, mouseX, mouseY,
      static_cast<const VARIANT&>(RectangleArray(window.left, window.top, window.right, window.bottom)),
      static_cast<const VARIANT&>(RectangleArray(left, top, right, bottom)), attributeText, style == u"1" ? 1 : 0,
      size, argumentText, static_cast<VARIANT*>(&unused));
  if (FAILED(hr)) ShowToolFailure(keplError);
  VKEPLToolOpenToolVso(x, y, slashed, objectName, static_cast<int>(_wtol(style)), size);
  return hr;
}
