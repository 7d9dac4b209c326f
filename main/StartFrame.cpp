/*
 * Builds the start window from the outside in: the frame with its view, the display control inside
 * that view, and last the bar, whose layout is loaded, localized and then laid out around the
 * view. A step that fails puts its reason into the caller's error text, and what already exists of
 * the window is destroyed again. Bands and tools are read and changed through dispatch ids, so the
 * same small helpers serve both.
 */
#include "main/StartFrame.h"

#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "main/StartView.h"
#include "platform/com/OleDispatchException.h"
#include "platform/core/Handles.h"

#include <QMainWindow>

namespace {

// The installation's configuration folder (install root "C:" of the demo installation).
constexpr const char16_t* kDefaultLayoutFile = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";
constexpr DISPID kCollectionItem = 0;
constexpr DISPID kCollectionCount = 1;
constexpr DISPID kCaption = -518;
constexpr DISPID kToolTip = 22;
// TextOfId takes this result of the loader for "no text"; if the two wordings differed, the
// placeholder itself would become a caption.
const CString kNotFound(u"<TEXT NOT FOUND>");

LONG Count(const COleDispatchDriver& collection) {
  LONG count = 0;
  collection.GetProperty(kCollectionCount, VT_I4, &count);
  return count;
}

LPDISPATCH Item(const COleDispatchDriver& collection, LONG index) {
  LPDISPATCH item = nullptr;
  // Both flags are passed so that the item is found whether the collection offers it as a method
  // or as a property with an argument.
  collection.InvokeHelper(kCollectionItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_I4,
                          index);
  return item;
}

// The text of an id text ("4000"), or an empty text when it is no id or the table has no text for it.
CString TextOfId(const CString& idText) {
  bool ok = false;
  // The whole trimmed text must be a number: " 4000 " gives id 4000, while "File", "12a" and an
  // empty text fail and give an empty result, as does "0".
  const uint id = idText.qstr().trimmed().toUInt(&ok);
  if (!ok || id == 0) return CString();
  const CString text = CNLSResourceLoader::LoadLocalizedString(id);
  return text == kNotFound ? CString() : text;
}

void LocalizeText(const COleDispatchDriver& object, DISPID member) {
  CString current;
  object.GetProperty(member, VT_BSTR, &current);
  const CString text = TextOfId(current);
  // Writing only a text that was found leaves literal captions as they are.
  if (!text.IsEmpty()) object.SetProperty(member, VT_BSTR, static_cast<LPCTSTR>(text));
}

}  // namespace

BEGIN_MESSAGE_MAP(CStartFrame, CFrameWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CStartFrame::OnDestroy() {
  // The handle is null when CreateWorkplace gives up before the bar exists, since its
  // DestroyWindow leads here too.
  if (GetBar().GetSafeHwnd() != nullptr) GetBar().DestroyWindow();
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
  // The bar comes last because CreateBar hands it the view's window handle.
  if (!CreateBar(error)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

BOOL CStartFrame::CreateBar(CString* error) {
  if (!m_barHelper.CreateActBarControl(this, nullptr, TRUE)) {
    *error = CString(u"The bar control could not be created.");
    return FALSE;
  }
  m_barHelper.m_pActiveBar = m_barHelper.GetActBarPtr();
  m_barHelper.m_toolInitializations.m_pActiveBar = m_barHelper.GetActBarPtr();
  m_barHelper.m_sDefaultLayoutFile = kDefaultLayoutFile;
  // Writes the file from the built-in layout when it is missing or of another version, and loads it.
  if (!m_barHelper.CheckDefaultLayoutVersion()) {
    *error = CString(u"The default bar layout could not be loaded.");
    return FALSE;
  }
  try {
    // Captions are replaced and the client window is set before RecalcLayout, so that the layout
    // is computed with the final texts and includes the view.
    LocalizeBar();
    GetBar().SetClientAreaHWnd(static_cast<LONG>(platform::HandleValue(GetStartView()->GetSafeHwnd())));
    GetBar().RecalcLayout();
  } catch (const COleException& e) {
    *error = CString(u"The default bar layout could not be shown: ") + CString(QString::fromUtf8(e.what()));
    return FALSE;
  }
  return TRUE;
}

void CStartFrame::LayOutBar() {
  try {
    GetBar().RecalcLayout();
  } catch (const COleDispatchException&) {
    // The bar lays itself out again on the next resize.
  }
}

void CStartFrame::LocalizeBar() {
  COleDispatchDriver bands(GetBar().GetBands());
  const LONG bandCount = Count(bands);
  // Items count from 0, so the last index is the count less one.
  for (LONG b = 0; b < bandCount; ++b) {
    CActBarBand band(Item(bands, b));
    LocalizeText(band, kCaption);
    COleDispatchDriver tools(band.GetTools());
    const LONG toolCount = Count(tools);
    for (LONG t = 0; t < toolCount; ++t) {
      CActBarTool tool(Item(tools, t));
      LocalizeText(tool, kCaption);
      LocalizeText(tool, kToolTip);
    }
  }
}
