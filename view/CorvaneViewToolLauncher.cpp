// The process display view: opening a tool component from a clicked display object. The component is
// created from the platform's registry of component factories (never from a file a display names), handed
// what it needs to know about the object and the user, and opened by the view message that the preparation
// posts, after the click event has returned.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttributes.h"
#include "controls/DVMapping.h"
#include "controls/DVObject.h"
#include "controls/DVVariable.h"
#include "controls/DVView.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "protocol/ToolLauncher.h"
#include "view/ObjectClickHost.h"

#include <cstdint>
#include <functional>

namespace {

using namespace toollauncher;

constexpr UINT kAlreadyOpeningText = 315;
constexpr UINT kFileMissingText = 287;
const char16_t kDialogLauncher[] = u"ZidozoZozoziDar.Launcher";
const char16_t kIedToolsProgId[] = u"PAX510RT.PAX510IEDTools";
const char16_t kIedToolsFile[] = u"C:\\kn\\sa_pax\\base\\bbone\\use\\BGU_TMENU.VSO";
constexpr int kKindVisualToolFile = 6;

SCODE CodeOf(const COleException& error) {
  if (const auto* dispatch = dynamic_cast<const COleDispatchException*>(&error)) return dispatch->m_scError;
  return error.m_sc;
}

CString Hex(HRESULT code) {
  return CString::Formatted(u"0x%lX", static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
}

}  // namespace

void CCorvaneView::ReleaseToolLauncher() {
  if (m_pToolLauncher) m_pToolLauncher->Release();
  m_pToolLauncher = nullptr;
}

void CCorvaneView::ShowToolComponentError(const CString& component, const CString& function, HRESULT error) {
  CString text = CString(u"Component '") + component + u"' did not handle errors correctly.\nFailed function: " +
                 function + u"\nError information: \nError number: " + Hex(error);
  DoMessageBox(text, MB_ICONHAND);
  text += u"\n";
  TRACE(u"%s", text);
}

void CCorvaneView::ToolLauncherSaOpenDialog(LONG x, LONG y, IDispatch* object, const CString& attributeName,
                                            BOOL fromInnerView, const ClickedObjectRecord& data) {
  TRACE(u"CCorvaneView::ToolLauncherSaOpenDialog(%s)\n", attributeName);
  CCorvaneApp* app = App();
  if (object == nullptr || app == nullptr || !app->IsUserLoggedIn()) return;
  if (m_toolLaunchInProgress) {
    DoMessageBoxId(kAlreadyOpeningText, MB_ICONHAND);
    return;
  }
  CObjectClickHost& host = ClickHost();
  if (!host.HasFrame()) return;

  ObjectCommandContext context = data;
  context.attributesText = GetAttributesString(data.attributes);
  context.mappedVariablesText = GetAttributesString(data.mappedVariables);

  for (const AttributePair& pair : data.attributes) {
    if (pair.name.CompareNoCase(u"ToolLauncherProgId") != 0 || pair.value.CompareNoCase(kIedToolsProgId) != 0) continue;
    // That component is not created: its tool menu opens as a visual tool instead.
    if (!PathFileExists(kIedToolsFile)) {
      DoMessageBox(CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kFileMissingText), CString(kIedToolsFile)),
                   MB_ICONHAND);
      return;
    }
    const CString command = CString(kIedToolsFile) + u"@1TOOLMENU@2@31@4" + CString::Formatted(u"%s%d", u"SGTS:", -1);
    host.ExecuteTextCmd(kKindVisualToolFile, command, context, FALSE);
    return;
  }

  const std::vector<CString> arguments = host.GetArgsForMenusVec(CString(), context);
  CString progId;
  if (attributeName == u"SAOpenDialogOnClick") {
    progId = kDialogLauncher;
  } else if (attributeName == u"ToolLauncherProgId") {
    try {
      CDVObject target(object);
      object->AddRef();
      CDVAttributes attributes;
      if (fromInnerView) {
        CDVView inner = target.GetSubdrawingView();
        if (!inner.IsEmpty()) attributes = inner.GetAttributes();
      } else {
        attributes = target.GetAttributes();
      }
      CheckSACustomAttribute(u"ToolLauncherProgId", attributes, progId, FALSE);
    } catch (const COleException&) {
      progId.Empty();
    }
  } else {
    return;
  }
  POINT screen{x, y};
  if (GetSafeHwnd()) ClientToScreen(&screen);
  host.ReportDialogOpened(screen.x, screen.y, attributeName, progId);
  DoToolLauncherSaOpenDialog(progId, data.extendedName, arguments, data.attributes, data.opcItemId);
}

void CCorvaneView::DoToolLauncherSaOpenDialog(const CString& progId, const CString& extendedName,
                                              const std::vector<CString>& arguments, const AttributeList& attributes,
                                              const CString& opcItemId) {
  TRACE(u"CCorvaneView::DoToolLauncherSaOpenDialog(%s)\n", progId);
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(progId, &clsid))) {
    DoMessageBox(CString(u"Error when finding ProgID '") + progId + u"'. Component not registered?\n", MB_ICONHAND);
    return;
  }
  ReleaseToolLauncher();
  // Only the components this program registered: nothing is started or loaded on a display's word.
  platform::com::CreatedObject created;
  HRESULT hr = platform::com::CreateClassObject(clsid, nullptr, &created);
  if (FAILED(hr) || created.object == nullptr) {
    if (SUCCEEDED(hr)) hr = E_NOINTERFACE;
    DoMessageBox(CString(u"Error occurred when creating tool component ('") + progId + u"'). Error code is " + Hex(hr) +
                     u".",
                 MB_ICONHAND);
    return;
  }
  IDispatch* launcher = nullptr;
  hr = created.object->QueryInterface(platform::com::GuidFromText(kInterface), reinterpret_cast<void**>(&launcher));
  created.object->Release();
  if (FAILED(hr) || launcher == nullptr) {
    DoMessageBox(CString(u"Object '") + progId + u"' does not seem to support IToolLauncher interface.", MB_ICONHAND);
    return;
  }
  m_pToolLauncher = launcher;
  m_toolLaunchInProgress = 1;

  COleDispatchDriver tool(launcher, FALSE);
  auto guarded = [&](const char16_t* function, const std::function<void()>& call) {
    try {
      call();
    } catch (const COleException& error) {
      ShowToolComponentError(progId, function, CodeOf(error));
    }
  };
  auto setReference = [&](const char16_t* name, const COleVariant& value) {
    guarded(u"SetObjectReference", [&] {
      tool.InvokeHelper(kSetObjectReference, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT, name,
                        static_cast<const VARIANT&>(value));
    });
  };
  CCorvaneApp* app = App();
  CObjectClickHost& host = ClickHost();

  guarded(u"SetSymbolName",
          [&] { tool.InvokeHelper(kSetSymbolName, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, extendedName); });
  if (host.HasFrame()) {
    COLORREF fore = 0;
    IDispatch* font = host.GetBarFont(fore);
    setReference(u"Font", COleVariant::FromDispatch(font, false));
    COleVariant color;
    color.vt = VT_UI4;
    color.ulVal = fore;
    setReference(u"FontColor", color);
  }
  setReference(u"KelvaneLoginManager.IKelvaneLog.1", COleVariant::FromDispatch(app ? app->GetLoginManager() : nullptr));
  setReference(u"hwndParentView",
               COleVariant(static_cast<long>(reinterpret_cast<intptr_t>(host.GetMainWindow()))));
  for (const AttributePair& pair : attributes) {
    guarded(u"SetKeyValue", [&] {
      tool.InvokeHelper(kSetKeyValue, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, pair.name, pair.value);
    });
  }
  if (!opcItemId.IsEmpty()) setReference(u"OPCItemID", COleVariant(opcItemId));
  const CString language = app ? app->GetCorvaneLang() : CString();
  guarded(u"SetLanguage",
          [&] { tool.InvokeHelper(kSetLanguage, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, language); });
  for (int pass = 0; pass < 2; ++pass) {
    for (IDispatch* kept : m_keptMappings) {
      guarded(pass == 0 ? u"SetDataVariable" : u"SetMappedViewVariable", [&] {
        kept->AddRef();
        CDVMapping mapping(kept);
        CDVVariable view = mapping.GetViewVariable();
        const CString name = view.IsEmpty() ? CString() : view.GetBstrProperty1();
        COleVariant value;
        if (pass == 0) {
          value = COleVariant::FromDispatch(view);
        } else {
          CDVVariable mapped = mapping.GetMappedVariable();
          if (!mapped.IsEmpty()) value = COleVariant::FromDispatch(mapped);
        }
        tool.InvokeHelper(pass == 0 ? kSetDataVariable : kSetMappedViewVariable, DISPATCH_METHOD, VT_EMPTY, nullptr,
                          VTS_BSTR VTS_VARIANT, name, static_cast<const VARIANT&>(value));
      });
    }
  }
  CString group;
  guarded(u"GetAuthorisationLevel", [&] {
    BSTR answer = nullptr;
    tool.InvokeHelper(kGetAuthorisationLevel, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answer);
    group = CString(answer);
    SysFreeString(answer);
  });
  int level = 0;
  if (app) app->QueryAuthorizationLevel(group, level);
  guarded(u"SetAuthorizationLevel", [&] {
    tool.InvokeHelper(kSetAuthorizationLevel, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, static_cast<LONG>(level));
  });
  if (!arguments.empty()) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(arguments.size()));
    for (LONG i = 0; i < static_cast<LONG>(arguments.size()); ++i) {
      CString argument = arguments[static_cast<size_t>(i)];
      argument.Remove(u'"');
      COleVariant element(argument);
      SafeArrayPutElement(array, &i, static_cast<VARIANT*>(&element));
    }
    setReference(u"SkyletArgs", COleVariant::FromArray(array));
  }
  if (GetSafeHwnd()) PostMessage(wm::kOpenToolOnClick, reinterpret_cast<WPARAM>(SysAllocString(progId)), 0);
}

LRESULT CCorvaneView::OpenToolOnClick(WPARAM wParam, LPARAM) {
  BSTR name = reinterpret_cast<BSTR>(wParam);
  const CString progId(name);
  SysFreeString(name);
  if (m_pToolLauncher == nullptr) {
    m_toolLaunchInProgress = 0;
    return 0;
  }
  CObjectClickHost& host = ClickHost();
  if (!host.HasFrame()) return 0;
  POINT at = m_pressPoint;
  if (at.x == kUnset || at.y == kUnset) GetCursorPos(&at);
  int timeOut = 0, offsetX = 0, offsetY = 0;
  host.GetControlDialogValues(timeOut, offsetX, offsetY);
  COleDispatchDriver tool(m_pToolLauncher, FALSE);
  try {
    const struct {
      const char16_t* name;
      int value;
    } references[] = {{u"DLG_TIMEOUT", timeOut}, {u"X_OFFSET", offsetX}, {u"Y_OFFSET", offsetY}};
    for (const auto& reference : references) {
      const COleVariant value(static_cast<long>(reference.value));
      tool.InvokeHelper(kSetObjectReference, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT, reference.name,
                        static_cast<const VARIANT&>(value));
    }
    tool.InvokeHelper(kOpenTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, at.x, at.y);
  } catch (const COleException& error) {
    ShowToolComponentError(progId, u"OpenTool", CodeOf(error));
  } catch (...) {
  }
  m_toolLaunchInProgress = 0;
  ReleaseToolLauncher();
  return 1;
}
