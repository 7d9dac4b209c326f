/*
 * Puts the localized strings of a table into a dialog: an entry with control 0 sets the dialog's
 * own title, the others their control's text. A control the dialog lacks is traced and skipped.
 */
#include "foundation/DialogLocalizer.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Wnd.h"

void CDialogLocalizer::Apply(CWnd& dialog, UINT dialogId, const Text* texts, int count) {
  for (int i = 0; i < count; ++i) {
    const Text& t = texts[i];
    const CString text = CNLSResourceLoader::LoadLocalizedString(t.stringId);
    if (t.control == 0) {
      dialog.SetWindowText(text);
      continue;
    }
    CWnd* control = dialog.GetDlgItem(t.control);
    if (!control) {
      TRACE(u"LOCALIZEDLGITEM FAILED (dlg=%d, dlgitem=%d, resstr=%d)\n", static_cast<int>(dialogId), t.control,
            static_cast<int>(t.stringId));
      continue;
    }
    control->SetWindowText(text);
  }
}
