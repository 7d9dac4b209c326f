// CCorvaneApp: notifications to the base system. Each is a script expression the list communication object
// evaluates, whose value the login manager raises as a named event.

#include "app/CorvaneApp.h"

#include "app/StartFailure.h"

#include "services/FrameServices.h"
#include "services/ListCommDriver.h"
#include "services/LoginHandlerState.h"
#include "foundation/ScriptText.h"
#include "layout/LayoutHandling.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleException.h"
#include "platform/com/ArrayElements.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/core/Handles.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <vector>

namespace {

using platform::com::TryInvokeByName;

constexpr LONG kClientCoordinates = 100;
constexpr LONG kWorldCoordinates = 119;

// The text values of one expression as string literals of the script language. A text that cannot be one
// (a line break, a control character) makes the whole expression refused.
class CLiterals {
 public:
  CString operator()(const CString& text) {
    CString literal;
    if (!CScriptText::Quote(text, literal)) m_ok = false;
    return literal;
  }
  bool Ok() const { return m_ok; }

 private:
  bool m_ok = true;
};

BOOL Refused(const char16_t* event) {
  TRACE(u"CCorvaneApp, %s not sent: a value cannot be put into the expression\n", CString(event));
  return FALSE;
}

// The main window of the session's instance whose process has `number`: of the main windows the instance
// records hold, the handler lists those that their process still shows.
HWND MainWindowOfProcess(IDispatch* instanceHandler, std::uint32_t number) {
  COleVariant windows;
  if (instanceHandler == nullptr ||
      FAILED(TryInvokeByName(instanceHandler, u"WindowsOfAllInstances", DISPATCH_METHOD, VT_EMPTY, nullptr,
                             VTS_PVARIANT, static_cast<VARIANT*>(&windows)))) {
    return nullptr;
  }
  for (const COleVariant& instance : ArrayElements<COleVariant>(windows, VT_VARIANT)) {
    const std::vector<COleVariant> parts = ArrayElements<COleVariant>(instance, VT_VARIANT);
    if (parts.empty() || parts[0].vt != VT_I4) continue;
    const HWND main = platform::HandleFromValue(static_cast<std::uint32_t>(parts[0].lVal));
    if (platform::HandleProcess(main) == number) return main;
  }
  return nullptr;
}

int Red(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
int Green(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
int Blue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

}  // namespace

BOOL CCorvaneApp::PostToInstanceProcess(const CString& option, LONG number, UINT message, LPARAM lParam) {
  // A process with that id may well run (any program of the machine): only an instance of this session that
  // takes the message counts.
  const HWND main = number > 0 ? MainWindowOfProcess(m_instanceHandler, static_cast<std::uint32_t>(number)) : nullptr;
  if (main != nullptr && ::PostMessage(main, message, static_cast<WPARAM>(number), lParam)) return TRUE;
  const CString what =
      option == CCmdLine::kHiddenOption
          ? option + u": no window of this session runs as the process it names"
          : CString::Formatted(u"%s: no window of this session runs as process %ld", option, static_cast<long>(number));
  TRACE(u"CCorvaneApp::InitInstance, %s\n", what);
  CStartFailure::Report(what, FALSE, CStartFailure::Source::kStart);
  return FALSE;
}

BOOL CCorvaneApp::NotifyPreconditions() const {
  return IsUserLoggedIn() && m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr;
}

BOOL CCorvaneApp::Notify(const CString& event, const CString& expression,
                         const std::function<void(LONG keplError)>& trace) {
  LONG keplError = 0;
  COleVariant value;
  const HRESULT evaluated = CListCommDriver(m_listComm).EvaluateScript(expression, keplError, value);
  trace(keplError);
  // A script error with a successful call still raises the event with whatever came back.
  if (FAILED(evaluated) || m_loginManager == nullptr) return FALSE;
  const HRESULT raised = TryInvokeByName(m_loginManager, u"RaiseEvent", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                         VTS_BSTR VTS_VARIANT, event, static_cast<const VARIANT&>(value));
  return SUCCEEDED(raised);
}

void CCorvaneApp::SendSaveSessionInfo() {
  if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) {
    ::SendMessage(m_pMainWnd->GetSafeHwnd(), kMsgSaveSessionInfo, 0, 0);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The shown view

BOOL CCorvaneApp::DisplayChanged(int viewKind, int templateId, BOOL notify, BOOL updateTitle, BOOL infoField,
                                 BOOL recordHistory, BOOL saveSession, const CString& displayArg) {
  if (!NotifyPreconditions()) return FALSE;
  auto* layout = dynamic_cast<CLayoutHandling*>(m_pMainWnd);
  CFrameServices* services = GetFrameServices();
  if (viewKind == -1) viewKind = m_currentView;
  if (layout != nullptr) layout->SetCurrentDisplayArg(displayArg);
  CCommonUtils ownUtils;
  const CString macro = (layout ? layout->GetCommonUtils() : ownUtils).GetDisplayMacroName(viewKind, -1);
  CString preconfiguration;
  if (layout != nullptr) {
    int listTemplate = -1;
    preconfiguration = layout->GetListDisplayDefs().GetCurrentDisplayArgs(listTemplate, viewKind, FALSE);
    if (listTemplate != -1) templateId = listTemplate;
  }

  BOOL result = FALSE;
  if (notify) {
    CLiterals q;
    const CString expression =
        CString::Formatted(u"#return LIST(DISPLAY_TYPE=%s,DISPLAY_ARG=%s)", q(macro), q(preconfiguration));
    result = q.Ok() ? Notify(u"DISPLAY_CHANGED", expression,
                             [&](LONG error) {
                               TRACE(u"CCorvaneApp::DisplayChanged, KEPLErrCode=%ld, Display=%s, DisplayArgs=%s\n",
                                     static_cast<long>(error), macro, preconfiguration);
                             })
                    : Refused(u"DISPLAY_CHANGED");
  }
  if (saveSession) SendSaveSessionInfo();
  if (services == nullptr) return result;

  if (viewKind == kProcessDisplaySlot) {
    if (!HasDisplayControlWindow()) return result;
    const CString file = GetLoadedViewFile();
    const CString shownName = services->ShowTheFileNameInInfoField(FALSE, infoField);
    if (updateTitle) SetCVWindowTitle();
    if (recordHistory) services->SetNewDVPlayerFilePath(file, shownName);
    if (!IsSystemPicture(file)) services->AddHistoryNavItem(file);
    return result;
  }
  const CString shownName = services->ShowTheListNameInInfoField(viewKind, templateId, infoField);
  if (updateTitle) SetCVWindowTitle();
  if (layout == nullptr || layout->m_iDisplayNavigate != 1) return result;
  if (recordHistory && displayArg.IsEmpty()) {
    services->SetNewListView(macro, preconfiguration, shownName);
    services->AddHistoryNavItem(preconfiguration.IsEmpty() ? macro : macro + u" " + preconfiguration);
  }
  if (m_loginHandler != nullptr && !IsUserLoggedIn()) {
    services->EnableBackandForwardButtons(FALSE);
  } else {
    services->CommonPartForCheckBackAndForwardEnablingAndDisabling();
  }
  return result;
}

BOOL CCorvaneApp::PDZoomChanged(BOOL deferred, BOOL deleteHighlights, BOOL setupScrollbars, BOOL saveSession) {
  m_displayInfoHelper.UpdateVisibilityAndZoom();
  if (setupScrollbars) {
    if (CCorvaneView* view = GetCorvaneView()) view->SetupScrollbars();
  }
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return FALSE;
  if (deferred) {
    // Each change restarts the timer: a burst of changes is reported once, after the last.
    m_pMainWnd->SetTimer(kZoomChangedTimer, kZoomChangedDelayMs);
    if (deleteHighlights) {
      if (CFrameServices* services = GetFrameServices()) services->DeleteHighLightObjects();
    }
    m_saveSessionAfterZoom = saveSession ? 1 : 0;
    return FALSE;
  }
  if (!NotifyPreconditions()) return FALSE;
  const CString file = GetLoadedViewFile();
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  if (HasDisplayControlWindow()) {
    RECT client{};
    m_dvPlayer.GetClientRect(&client);
    try {
      m_dvPlayer.TransformRect(client.right, client.top, client.left, client.bottom, kClientCoordinates, &right, &top,
                               &left, &bottom, kWorldCoordinates);
    } catch (const COleException&) {
      TRACE(u"CCorvaneApp::PDZoomChanged, TransformRect failed\n");
    }
  }
  CLiterals q;
  const CString expression = CString::Formatted(
      u"#return LIST(FILE_NAME=%s,TOPLEFT_X=%ld,TOPLEFT_Y=%ld,BOTTOMRIGHT_X=%ld,BOTTOMRIGHT_Y=%ld)", q(file),
      static_cast<long>(left), static_cast<long>(top), static_cast<long>(right), static_cast<long>(bottom));
  const BOOL result = q.Ok() ? Notify(u"ZOOM_CHANGED", expression,
                                      [&](LONG error) {
                                        TRACE(u"CCorvaneApp::PDZoomChanged, KEPLErrCode=%ld, TOPLEFT_X=%ld, "
                                              u"TOPLEFT_Y=%ld, BOTTOMRIGHT_X=%ld, BOTTOMRIGHT_Y=%ld\n",
                                              static_cast<long>(error), static_cast<long>(left),
                                              static_cast<long>(top), static_cast<long>(right),
                                              static_cast<long>(bottom));
                                      })
                             : Refused(u"ZOOM_CHANGED");
  if (m_saveSessionAfterZoom) SendSaveSessionInfo();
  return result;
}

BOOL CCorvaneApp::WindowChanged(BOOL saveSession) {
  if (!NotifyPreconditions()) return FALSE;
  RECT client{};
  m_pMainWnd->GetClientRect(&client);
  m_pMainWnd->ClientToScreen(&client);
  const CString expression =
      CString::Formatted(u"#return LIST(TOPLEFT_X=%d,TOPLEFT_Y=%d,BOTTOMRIGHT_X=%d,BOTTOMRIGHT_Y=%d)",
                         static_cast<int>(client.left), static_cast<int>(client.top), static_cast<int>(client.right),
                         static_cast<int>(client.bottom));
  const BOOL result = Notify(u"WINDOW_CHANGED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::WindowChanged, KEPLErrCode=%ld, TOPLEFT_X=%d, TOPLEFT_Y=%d, BOTTOMRIGHT_X=%d, "
          u"BOTTOMRIGHT_Y=%d\n",
          static_cast<long>(error), static_cast<int>(client.left), static_cast<int>(client.top),
          static_cast<int>(client.right), static_cast<int>(client.bottom));
  });
  if (saveSession) SendSaveSessionInfo();
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// Objects, dialogs and tools of the shown display

BOOL CCorvaneApp::PDObjectClicked(LONG mouseX, LONG mouseY, const CString& objectNameExt, const CString& objectName,
                                  const CString& objectType, const CString& opcItemId) {
  if (!NotifyPreconditions()) return FALSE;
  CLiterals q;
  const CString expression = CString::Formatted(
      u"#return LIST(MOUSE_X=%ld,MOUSE_Y=%ld,OBJECT_NAME_EXT=%s,OBJECT_NAME=%s,OBJECT_TYPE=%s,OBJECT_OPCITEM_ID=%s)",
      static_cast<long>(mouseX), static_cast<long>(mouseY), q(objectNameExt), q(objectName), q(objectType),
      q(opcItemId));
  if (!q.Ok()) return Refused(u"PD_OBJECT_CLICKED");
  return Notify(u"PD_OBJECT_CLICKED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::PDObjectClicked, KEPLErrCode=%ld, MOUSE_X=%ld, MOUSE_Y=%ld, OBJECT_NAME_EXT=%s, "
          u"OBJECT_NAME=%s, OBJECT_TYPE=%s, OBJECT_OPCITEM_ID=%s\n",
          static_cast<long>(error), static_cast<long>(mouseX), static_cast<long>(mouseY), objectNameExt, objectName,
          objectType, opcItemId);
  });
}

BOOL CCorvaneApp::PDOpenDialog(LONG mouseX, LONG mouseY, const CString& keyName, const CString& keyValue) {
  if (!NotifyPreconditions()) return FALSE;
  CLiterals q;
  const CString expression =
      CString::Formatted(u"#return LIST(MOUSE_X=%ld,MOUSE_Y=%ld,CUSTATTR_KEY_NAME=%s,CUSTATTR_KEY_VALUE=%s)",
                         static_cast<long>(mouseX), static_cast<long>(mouseY), q(keyName), q(keyValue));
  if (!q.Ok()) return Refused(u"PD_DIALOG_OPENED");
  return Notify(u"PD_DIALOG_OPENED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::PDOpenDialog, KEPLErrCode=%ld, MOUSE_X=%ld, MOUSE_Y=%ld, CUSTATTR_KEY_NAME=%s, "
          u"CUSTATTR_KEY_VALUE=%s\n",
          static_cast<long>(error), static_cast<long>(mouseX), static_cast<long>(mouseY), keyName, keyValue);
  });
}

BOOL CCorvaneApp::VKEPLToolOpenToolId(LONG x, LONG y, const CString& toolId, LONG size) {
  if (!NotifyPreconditions()) return FALSE;
  CLiterals q;
  const CString expression =
      CString::Formatted(u"#return LIST(MOUSE_X=%ld,MOUSE_Y=%ld,VKEPL_TOOLID=%s,VKEPL_SGTS=\"%ld\")",
                         static_cast<long>(x), static_cast<long>(y), q(toolId), static_cast<long>(size));
  if (!q.Ok()) return Refused(u"VKEPL_TOOL_ID_OPENED");
  return Notify(u"VKEPL_TOOL_ID_OPENED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::VKEPLToolOpenToolId, KEPLErrCode=%ld, MOUSE_X=%ld, MOUSE_Y=%ld, VKEPL_TOOLID=%s, "
          u"VKEPL_SGTS=%ld\n",
          static_cast<long>(error), static_cast<long>(x), static_cast<long>(y), toolId, static_cast<long>(size));
  });
}

BOOL CCorvaneApp::VKEPLToolOpenToolVso(LONG x, LONG y, const CString& file, const CString& objectName, int style,
                                       LONG size) {
  if (!NotifyPreconditions()) return FALSE;
  CLiterals q;
  const CString expression = CString::Formatted(
      u"#return LIST(MOUSE_X=%ld,MOUSE_Y=%ld,VKEPL_VSO=%s,VKEPL_OBJECT_NAME=%s,VKEPL_STYLE=\"%d\",VKEPL_SGTS=\"%ld\")",
      static_cast<long>(x), static_cast<long>(y), q(file), q(objectName), style, static_cast<long>(size));
  if (!q.Ok()) return Refused(u"VKEPL_TOOL_VSO_OPENED");
  return Notify(u"VKEPL_TOOL_VSO_OPENED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::VKEPLToolOpenToolVso, KEPLErrCode=%ld, MOUSE_X=%ld, MOUSE_Y=%ld, VKEPL_VSO=%s, "
          u"VKEPL_OBJECT_NAME=%s, VKEPL_STYLE=%d, VKEPL_SGTS=%ld\n",
          static_cast<long>(error), static_cast<long>(x), static_cast<long>(y), file, objectName, style,
          static_cast<long>(size));
  });
}

// ---------------------------------------------------------------------------------------------------------
// Colours, font, icon size, colour scheme and call-back answers

BOOL CCorvaneApp::SetColorValuesToVKEPL(BOOL background, BOOL foreground, BOOL highlight) {
  if (!NotifyPreconditions()) return FALSE;
  CFrameServices* services = GetFrameServices();
  COLORREF fore = 0;
  COLORREF back = 0;
  COLORREF selection = 0;
  CString face;
  int charSet = 0;
  int size = 0;
  if (services != nullptr) {
    services->GetDlgColorsAndFont(fore, back);
    services->GetDlgSelectionColorAndFont(selection, face, charSet, size);
  }
  auto report = [&](COLORREF colour, const char16_t* event) {
    const int r = Red(colour);
    const int g = Green(colour);
    const int b = Blue(colour);
    return Notify(event, CString::Formatted(u"#return LIST(R=%d,G=%d,B=%d)", r, g, b), [&](LONG error) {
      TRACE(u"CCorvaneApp::SetColorValuesToVKEPL, %s (R=%d,G=%d,B=%d), kepl error code=%ld\n", CString(event), r, g, b,
            static_cast<long>(error));
    });
  };
  BOOL result = TRUE;
  if (background) {
    if (services != nullptr) services->UpdateViewInfoFields(5, -1, -1, -1, -1);
    result &= report(back, u"BG_COLOR_CHANGED");
  }
  if (foreground) result &= report(fore, u"FG_COLOR_CHANGED");
  if (highlight) result &= report(selection, u"HL_COLOR_CHANGED");
  return result;
}

BOOL CCorvaneApp::FontInfoChanged() {
  if (!NotifyPreconditions()) return FALSE;
  COLORREF selection = 0;
  CString face;
  int charSet = 0;
  int size = 0;
  if (CFrameServices* services = GetFrameServices()) {
    services->GetDlgSelectionColorAndFont(selection, face, charSet, size);
  }
  CLiterals q;
  const CString expression = CString::Formatted(u"#return LIST(NAME=%s,charSET=%d,SIZE=%d)", q(face), charSet, size);
  if (!q.Ok()) return Refused(u"FONT_INFO_CHANGED");
  return Notify(u"FONT_INFO_CHANGED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::FontInfoChanged, KEPLErrCode=%ld, NAME=%s, charSET=%d, SIZE=%d\n", static_cast<long>(error),
          face, charSet, size);
  });
}

BOOL CCorvaneApp::IconSizeChanged(const CString& size) {
  if (!NotifyPreconditions()) return FALSE;
  CString iconSize = size;
  if (iconSize.IsEmpty()) {
    if (auto* layout = dynamic_cast<CLayoutHandling*>(m_pMainWnd)) iconSize = layout->m_sIconSize;
  }
  CLiterals q;
  const CString expression = CString::Formatted(u"#return LIST(SIZE=%s)", q(iconSize));
  if (!q.Ok()) return Refused(u"ICON_INFO_CHANGED");
  return Notify(u"ICON_INFO_CHANGED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::IconSizeChanged, KEPLErrCode=%ld, SIZE=%s\n", static_cast<long>(error), iconSize);
  });
}

BOOL CCorvaneApp::ColorSchemeChanged(const CString& file) {
  if (!NotifyPreconditions()) return FALSE;
  CString clutFile = file;
  if (clutFile.IsEmpty() && m_colorSettingTool != nullptr) {
    COleVariant answer;
    if (SUCCEEDED(TryInvokeByName(m_colorSettingTool, u"GetNamedValue", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                  VTS_BSTR VTS_VARIANT VTS_PVARIANT, CString(u"ClutFile"),
                                  static_cast<const VARIANT&>(COleVariant()), static_cast<VARIANT*>(&answer))) &&
        answer.vt == VT_BSTR) {
      clutFile = CString(answer.bstrVal);
    }
  }
  CLiterals q;
  const CString expression = CString::Formatted(u"#return LIST(FILE=%s)", q(clutFile));
  if (!q.Ok()) return Refused(u"COLOR_SCHEME_CHANGED");
  return Notify(u"COLOR_SCHEME_CHANGED", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::ColorSchemeChanged, KEPLErrCode=%ld, FILE=%s\n", static_cast<long>(error), clutFile);
  });
}

BOOL CCorvaneApp::SendCallBackResponse(const CString& action, const CString& response) {
  if (!NotifyPreconditions()) return FALSE;
  CLiterals q;
  const CString expression = CString::Formatted(u"#return LIST(ACTION=%s,RESPONSE=%s)", q(action), q(response));
  if (!q.Ok()) return Refused(u"CALLBACK_MSG");
  return Notify(u"CALLBACK_MSG", expression, [&](LONG error) {
    TRACE(u"CCorvaneApp::SendCallBackResponse, KEPLErrCode=%ld, sAction=%s, sResponse=%s\n",
          static_cast<long>(error), action, response);
  });
}

BOOL CCorvaneApp::WriteNotifyOutput(const CString& text) {
  if (!IsUserLoggedIn() || !m_cmdLine.m_notify || m_listComm == nullptr) return FALSE;
  // A variable's value, not a piece of an expression: the text goes as it is.
  TryInvokeByName(m_listComm, u"WriteVariable", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT VTS_I4,
                  CString(u"LOG_OUTPUT"), static_cast<const VARIANT&>(COleVariant(text)), 0L);
  return TRUE;
}
