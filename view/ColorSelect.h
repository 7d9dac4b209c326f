#pragma once
// CColorSelect: the note colour dialog (template 215). Hosts the display engine's colour selector (child
// 1062), which shows the palette of the display's colour table; the clicked colour's index and its kind
// (basic or logical colour, by the palette's bounds) are shown, and OK gives the index back. Constructed on
// the stack of the note dialog's "Color..." handler. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/com/OleControlWnd.h"

class CDispArgs;
class CEventSink;

class CColorSelect : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 215;
  static constexpr UINT kSelectorId = 1062;

  explicit CColorSelect(CWnd* parent = nullptr);
  ~CColorSelect() override;

  // "Basic color", "Logical color", or empty for an index outside the palette.
  static CString ColorKindText(int index);
  // The two static texts naming the palette's basic and logical colours.
  static CString BasicColorsText();
  static CString LogicalColorsText();

  // Given before showing.
  int m_initialIndex = -1;
  CString m_clutFile;
  // The result: the index shown at OK, -1 after Cancel.
  int m_chosenIndex = -1;
  int m_picked = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Event 1 of the selector: a colour was clicked.
  void OnColorClicked(CDispArgs& args);
  COleControlWnd& Selector() { return m_selector; }

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowIndex(int index);
  void CreateSelector();

  COleControlWnd m_selector;
  CEventSink* m_sink = nullptr;
};
