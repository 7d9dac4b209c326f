/*
 * Lets the user pick a palette colour in a hosted ActiveX selector and returns its index in
 * m_chosenIndex. OnInitDialog creates the selector in place of a placeholder, passes it the colour
 * table and the starting colour, and shows the starting index. Clicks come back through the event
 * sink to OnColorClicked, which reads the index and has ShowIndex write it to the edit field. OnOK
 * parses that field, so the displayed text carries the choice from the click to the result.
 */
#include "view/ColorSelect.h"

#include "controls/DVColor.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/DisplayIds.h"

namespace {

enum : int { kIndexEdit = 1023, kKindEdit = 1025, kBasicText = 1186, kLogicalText = 1187 };
constexpr UINT kBasicColorText = 33200;
constexpr UINT kLogicalColorText = 33201;
constexpr UINT kBasicRangesText = 63217;
constexpr UINT kLogicalRangeText = 63218;

const CDialogLocalizer::Text kTexts[] = {{0, 63215}, {1185, 63216}, {IDOK, 63219}, {IDCANCEL, 63220}};

}  // namespace

BEGIN_MESSAGE_MAP(CColorSelect, CFontModifierDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CColorSelect::CColorSelect(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CColorSelect::~CColorSelect() {
  if (m_sink) {
    m_sink->Unadvise();
    m_sink->Release();
  }
}

CString CColorSelect::ColorKindText(int index) {
  using namespace dvengine;
  // Basic colours lie in two separate ranges, at the bottom and at the top of the palette; both
  // ends of each range count as inside.
  if ((index >= 0 && index <= kBasicColorsLast) || (index >= kUpperBasicColorsFirst && index <= kPaletteLast)) {
    return nls::Text(kBasicColorText);
  }
  if (index >= kLogicalColorsFirst && index <= kLogicalColorsLast) return nls::Text(kLogicalColorText);
  return CString();
}

CString CColorSelect::BasicColorsText() {
  using namespace dvengine;
  return CString::Formatted(nls::Text(kBasicRangesText), 0, kBasicColorsLast, kUpperBasicColorsFirst, kPaletteLast);
}

CString CColorSelect::LogicalColorsText() {
  using namespace dvengine;
  return CString::Formatted(nls::Text(kLogicalRangeText), kLogicalColorsFirst, kLogicalColorsLast);
}

BOOL CColorSelect::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  // The two kinds of colour are named with the palette's own bounds, the same the index is judged by.
  SetDlgItemText(kBasicText, BasicColorsText());
  SetDlgItemText(kLogicalText, LogicalColorsText());
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  CreateSelector();
  if (!m_clutFile.IsEmpty() || m_initialIndex != -1) {
    // Table and colour share one try block: if the selector refuses the table, the starting colour
    // is not sent either. The dialog goes on in both cases and still shows the index.
    try {
      if (!m_clutFile.IsEmpty()) {
        m_selector.SetProperty(dvengine::kColorSelectorClutFile, VT_BSTR, m_clutFile);
      }
      if (m_initialIndex != -1) {
        CDVColor color;
        if (color.CreateDispatch(CDVColor::GetClsid())) {
          color.SetColorIndex(m_initialIndex);
          m_selector.SetProperty(dvengine::kColorSelectorColor, VT_DISPATCH, color.m_lpDispatch);
        }
      }
    } catch (const COleException&) {
      TRACE(u"CColorSelect::OnInitDialog, the colour selector refused its colour or colour table\n");
    }
  }
  ShowIndex(m_initialIndex);
  return TRUE;
}

void CColorSelect::CreateSelector() {
  CWnd* placeholder = GetDlgItem(kSelectorId);
  if (!placeholder) return;
  // The placeholder's rectangle must be read before its window is destroyed. It comes in screen
  // coordinates and is converted to the dialog's own; the control then takes over both the place
  // and the id.
  RECT rect{};
  placeholder->GetWindowRect(&rect);
  ScreenToClient(&rect);
  placeholder->DestroyWindow();
  if (!m_selector.CreateControl(platform::com::GuidFromText(dvengine::kColorSelectorClsid), u"", WS_VISIBLE | WS_TABSTOP,
                                rect, this, kSelectorId)) {
    TRACE(u"CColorSelect::OnInitDialog, the colour selector could not be created\n");
    return;
  }
  m_sink = CEventSink::Create();
  m_sink->Bind(dvengine::kColorSelectorClicked, this, &CColorSelect::OnColorClicked);
  if (!m_sink->Advise(m_selector.GetControlDispatch(), platform::com::GuidFromText(dvengine::kColorSelectorEventsIid))) {
    TRACE(u"CColorSelect::OnInitDialog, Advise FAILED\n");
  }
}

void CColorSelect::OnColorClicked(CDispArgs& args) {
  if (!m_picked) {
    m_picked = 1;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
  }
  IDispatch* clicked = args.Dispatch(0);
  if (!clicked) return;
  // The pointer is borrowed from the event's arguments, while the wrapper releases its pointer
  // when destroyed; the added reference balances that release.
  clicked->AddRef();
  CDVColor color(clicked);
  try {
    ShowIndex(color.GetColorIndex());
  } catch (const COleException&) {
    TRACE(u"CColorSelect::OnColorClicked, the colour has no index\n");
  }
}

void CColorSelect::ShowIndex(int index) {
  if (index == -1) return;
  SetDlgItemText(kIndexEdit, CString::Formatted(u"%d", index));
  SetDlgItemText(kKindEdit, ColorKindText(index));
}

void CColorSelect::OnOK() {
  CString shown;
  GetDlgItemText(kIndexEdit, shown);
  // With nothing shown, m_chosenIndex keeps its earlier value, -1 by default.
  if (!shown.IsEmpty()) m_chosenIndex = _wtoi(shown);
  CFontModifierDialog::OnOK();
}

void CColorSelect::OnDestroy() {
  // Events are cut off while the selector still exists, since a parent gets WM_DESTROY before its
  // children. The sink object itself stays until the destructor releases it.
  if (m_sink) m_sink->Unadvise();
  CFontModifierDialog::OnDestroy();
}
