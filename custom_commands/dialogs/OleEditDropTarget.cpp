#include "custom_commands/dialogs/OleEditDropTarget.h"

#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kArgumentsField = 1023;
constexpr int kFirstOfPair = 1044;
constexpr int kSecondOfPair = 1045;
constexpr int kFileField = 1046;
constexpr int kMaxPath = 260;

// The screen rectangle of a control's client area, edges included.
bool UnderPoint(CWnd* control, const POINT& screen) {
  RECT client;
  control->GetClientRect(&client);
  control->ClientToScreen(&client);
  return screen.x >= client.left && screen.x <= client.right && screen.y >= client.top && screen.y <= client.bottom;
}

CWnd* TargetField(CWnd* wnd, CPoint point) {
  if (CWnd* field = wnd->GetDlgItem(kArgumentsField)) return field;
  if (CWnd* first = wnd->GetDlgItem(kFirstOfPair)) {
    POINT screen = point;
    wnd->ClientToScreen(&screen);
    CWnd* target = nullptr;
    if (UnderPoint(first, screen)) target = first;
    else if (CWnd* second = wnd->GetDlgItem(kSecondOfPair); second && UnderPoint(second, screen)) target = second;
    if (target) target->SetFocus();
    return target;
  }
  if (CWnd* field = wnd->GetDlgItem(kSecondOfPair)) return field;
  return wnd->GetDlgItem(kFileField);
}

}  // namespace

DROPEFFECT COleEditDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

DROPEFFECT COleEditDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

BOOL COleEditDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT, CPoint point) {
  if (!wnd || !data) return TRUE;
  CString value;
  const bool file = data->HasFileList();
  if (file) {
    // Two files or more, or none the machine has: the fields keep their texts.
    if (data->GetFiles().size() != 1) return TRUE;
    value = data->GetFiles().front().Left(kMaxPath - 1);
  } else if (!data->GetText(value)) {
    return TRUE;
  }
  TRACE(u"COleEditDropTarget::OnDrop(%s)\n", value);
  CWnd* field = TargetField(wnd, point);
  if (!field) return TRUE;
  // The arguments beside an executable are split into words when the program starts: a dropped file with
  // blanks in its path stays one argument.
  if (file && field->GetDlgCtrlID() == kSecondOfPair && wnd->GetDlgItem(kFirstOfPair))
    value = platform::shell::QuoteArgument(value);
  field->SendMessage(EM_SETSEL, 0, -1);
  field->SendMessage(EM_SCROLLCARET, 0, 0);
  field->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(value.GetString()));
  return TRUE;
}
