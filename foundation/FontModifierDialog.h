#pragma once
// CFontModifierDialog: the base of every dialog, modal and modeless. Gives all dialogs one look that callers
// adjust before showing them: a dialog font copied from a given font and pushed to every control, a text
// colour, an optional solid background, transparent backgrounds for chosen kinds of controls, its own painting
// of owner-drawn push buttons, and (with visual styles on) the picture of the tab control behind the static
// texts placed on it. Also Ctrl+A / Ctrl+C for an edit control and width adjustment of combo and list boxes.
//
// UI thread only.

#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"

#include <memory>

class CComboBox;
class CListBox;
class QObject;

class CFontModifierDialog : public CDialog {
 public:
  CFontModifierDialog(UINT templateId, UINT tabCtrlId, CWnd* parent = nullptr);
  ~CFontModifierDialog() override;

  // Copies `font` (null: no own font, colour unchanged) and takes `textColor` as the text colour.
  void SetModifiedFont(HFONT font, COLORREF textColor);
  // Sends the dialog font to every descendant window (when the dialog has one) and lets the dialog grow for
  // it (CDialog::FitToFont).
  void ApplyDialogFont();
  BOOL OnInitDialog() override;
  INT_PTR DoModal() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Ctrl+A selects all of edit control `editId`, Ctrl+C copies its selection as Unicode text. Never consumes.
  void HandleEditShortcutKeys(MSG* msg, UINT editId);
  void SetComboDroppedWidth(CComboBox* combo);
  LRESULT SetListBoxHorizontalExtent(CListBox* list);
  // Rebuilds the tab picture after the tab control changed its size.
  void OnTabCtrlSize();

  COLORREF m_colorDisabledFace;
  COLORREF m_color3DLight;
  COLORREF m_colorHighlight;
  COLORREF m_colorShadow;
  COLORREF m_color3DDarkShadow;
  DWORD m_transparentCtlMask = 0;
  HBRUSH m_hollowBrush;
  bool m_useBackgroundColor = false;
  HFONT m_dialogFont = nullptr;
  CFont* m_dialogFontObject = nullptr;
  COLORREF m_colorBackground;
  COLORREF m_colorText;
  HWND m_tabCtrl = nullptr;
  UINT m_tabCtrlId;
  HBRUSH m_tabBackgroundBrush = nullptr;
  bool m_themedTabBackground = false;

 protected:
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();

  void UpdateThemedTabBackground();
  void DrawOwnerDrawButton(LPDRAWITEMSTRUCT dis);
  void FillButtonFace(CDC* dc, const RECT& rect, UINT state);
  void DrawButtonEdges(CDC* dc, RECT rect, UINT flags);
  void DrawButtonLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color);
  void DrawButtonText(CDC* dc, const RECT& rect, const CString& text, COLORREF color, DWORD buttonStyle,
                      const RECT& buttonRect);

  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CFont> m_dialogFontStore;
  QObject* m_tabWatcher = nullptr;  // stands in for the tab control's subclass procedure
  bool m_paintingTab = false;
};
