#include "main/StartFrame.h"

#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "main/StartView.h"
#include "platform/com/OleDispatchException.h"
#include "platform/core/Handles.h"

#include <QMainWindow>

namespace {

constexpr UINT kBarId = 2;
constexpr LONG kLayoutFromResource = 4;
constexpr const char16_t* kDefaultLayout = u"191";
constexpr DISPID kCollectionItem = 0;
constexpr DISPID kCollectionCount = 1;
constexpr DISPID kCaption = -518;
constexpr DISPID kToolTip = 22;
constexpr DISPID kLoadLayout = 108;
const CString kNotFound(u"<TEXT NOT FOUND>");

LONG Count(const COleDispatchDriver& collection) {
  LONG count = 0;
  collection.GetProperty(kCollectionCount, VT_I4, &count);
  return count;
}

LPDISPATCH Item(const COleDispatchDriver& collection, LONG index) {
  LPDISPATCH item = nullptr;
  collection.InvokeHelper(kCollectionItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_I4,
                          index);
  return item;
}

// The text of an id text ("4000"), or an empty text when it is no id or the table has no text for it.
CString TextOfId(const CString& idText) {
  bool ok = false;
  const uint id = idText.qstr().trimmed().toUInt(&ok);
  if (!ok || id == 0) return CString();
  const CString text = CNLSResourceLoader::LoadLocalizedString(id);
  return text == kNotFound ? CString() : text;
}

void LocalizeText(const COleDispatchDriver& object, DISPID member, const CString& fallback = CString()) {
  CString current;
  object.GetProperty(member, VT_BSTR, &current);
  CString text = TextOfId(current);
  // A string number without an English text yet: show the tool's own name rather than the number.
  if (text.IsEmpty() && !current.IsEmpty() && current.SpanIncluding(u"0123456789") == current) text = fallback;
  if (!text.IsEmpty()) object.SetProperty(member, VT_BSTR, static_cast<LPCTSTR>(text));
}

// "tbFileOpen" -> "FileOpen", "tbMPrint" -> "Print": the tool name without its kind prefix (lower-case letters
// and, where one follows, a single menu-group capital).
CString ReadableToolName(const CString& name) {
  auto upper = [&](int k) { return k < name.GetLength() && name[k] >= u'A' && name[k] <= u'Z'; };
  int i = 0;
  while (i < name.GetLength() && name[i] >= u'a' && name[i] <= u'z') ++i;
  if (upper(i) && upper(i + 1)) ++i;
  return i < name.GetLength() ? name.Mid(i) : name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStartFrame, CFrameWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CStartFrame::OnDestroy() {
  if (m_bar.GetSafeHwnd() != nullptr) m_bar.DestroyWindow();
  CFrameWnd::OnDestroy();
}

QWidget* CStartFrame::CreateWidgetForCreate(QWidget* parentWidget) {
  auto* main = new QMainWindow(parentWidget);
  main->setCentralWidget(new QWidget(main));
  return main;
}

CStartView* CStartFrame::GetStartView() const { return dynamic_cast<CStartView*>(GetActiveView()); }

BOOL CStartFrame::CreateWorkplace(const CString& title, CString* error) {
  CCreateContext context;
  context.m_newView = [] { return new CStartView; };
  RECT rect{0, 0, 1280, 800};
  if (!Create(nullptr, title, WS_OVERLAPPEDWINDOW, rect, nullptr, 0, &context)) {
    *error = CString(u"The main window could not be created.");
    return FALSE;
  }
  if (GetStartView() == nullptr || !GetStartView()->CreatePlayer()) {
    *error = CString(u"The process display control could not be created.");
    DestroyWindow();
    return FALSE;
  }
  if (!CreateBar(error)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

BOOL CStartFrame::CreateBar(CString* error) {
  if (!m_bar.Create(u"", COleControlWnd::kStyleVisible, QRect(), ClientArea(), kBarId)) {
    *error = CString(u"The bar control could not be created.");
    return FALSE;
  }
  try {
    m_bar.InvokeHelper(kLoadLayout, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR VTS_I4, kDefaultLayout,
                       u"", kLayoutFromResource);
    LocalizeBar();
    m_bar.SetClientAreaHWnd(static_cast<LONG>(platform::HandleValue(GetStartView()->GetSafeHwnd())));
    m_bar.RecalcLayout();
  } catch (const COleDispatchException& e) {
    *error = CString(u"The default bar layout could not be loaded: ") + e.m_strDescription;
    return FALSE;
  } catch (const COleException& e) {
    *error = CString(u"The default bar layout could not be loaded: ") + CString(QString::fromUtf8(e.what()));
    return FALSE;
  }
  return TRUE;
}

void CStartFrame::LayOutBar() {
  try {
    m_bar.RecalcLayout();
  } catch (const COleDispatchException&) {
    // The bar lays itself out again on the next resize.
  }
}

void CStartFrame::LocalizeBar() {
  COleDispatchDriver bands(m_bar.GetBands());
  const LONG bandCount = Count(bands);
  for (LONG b = 0; b < bandCount; ++b) {
    CActBarBand band(Item(bands, b));
    LocalizeText(band, kCaption);
    COleDispatchDriver tools(band.GetTools());
    const LONG toolCount = Count(tools);
    for (LONG t = 0; t < toolCount; ++t) {
      CActBarTool tool(Item(tools, t));
      const CString readable = ReadableToolName(tool.GetName());
      LocalizeText(tool, kCaption, readable);
      LocalizeText(tool, kToolTip, readable);
    }
  }
}
