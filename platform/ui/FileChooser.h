#pragma once
// The file chooser: a modal dialog in which the user picks a file to open or a name to save under. Paths go in
// and come out as program paths (drive letter and backslashes); the dialog shows the mapped folders.
//
// Test seam: with an answerer set, no dialog is shown; the answerer gets what would have been shown and gives
// the answer. Every request (answered or shown) is recorded. UI thread only.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <functional>
#include <vector>

class CFont;

namespace platform::ui {

struct FileChooserRequest {
  HWND owner = nullptr;  // none: no owner window
  CString title;         // empty: the platform's default title
  CString folder;        // the folder shown first (program path)
  CString fileName;      // the name proposed in the name field
  // Pairs of description and patterns separated by "|", for example "Displays (*.v)|*.v|All files (*.*)|*.*|".
  CString filter;
  bool save = false;     // a name to save under instead of an existing file
  // The locked chooser: the user picks a file but changes nothing in the file system from it. No renaming in
  // place, no dropping into a folder, no context menu or right click in the file list, no new-folder button;
  // Delete in the file list, Ctrl+C, D, N, V, X, Y, Z and Alt+Enter anywhere in the chooser do nothing. The
  // lock holds again after every change of folder. It takes no shortcut of its own.
  bool locked = false;
  // The folder the user cannot leave (program path; empty: none). The chooser lists nothing outside it (the
  // folders on the way to it aside), goes back to it when a folder outside is entered, and takes no name that
  // leads outside it, typed ones ("..", "/", a full path) and links resolved: such a name is refused with
  // `refusal` (when given) and the chooser stays open in the folder.
  CString keepInside;
  CString refusal;
  CString okCaption;      // caption of the confirming button; empty: the platform's
  CString defaultSuffix;  // extension added to a name typed without one; empty: none
  // Colours (0x00BBGGRR) and font of the owner's dialogs; kKeepColor keeps the platform's.
  static constexpr COLORREF kKeepColor = 0xFFFFFFFF;
  COLORREF textColor = kKeepColor;
  COLORREF backColor = kKeepColor;
  const CFont* font = nullptr;
};

// Shows the chooser (or asks the answerer). TRUE with the chosen file's program path in `chosen`; FALSE when
// the user cancels, `chosen` then unchanged.
BOOL ShowFileChooser(const FileChooserRequest& request, CString& chosen);

// Closes every chooser that is open (each then answers as cancelled); for a program that must close its
// dialogs from outside, such as at a logout.
void CloseFileChoosers();

// TRUE and the chosen path, or FALSE for a cancelled chooser.
using FileChooserAnswerer = std::function<BOOL(const FileChooserRequest& request, CString& chosen)>;
// Sets (or with an empty function removes) the answerer.
void SetFileChooserAnswerer(FileChooserAnswerer answerer);
// The requests shown or answered since the last clear (the latest 64).
std::vector<FileChooserRequest> ShownFileChoosers();
void ClearShownFileChoosers();

}  // namespace platform::ui
