#pragma once
// The command line of a new program instance in which an open-display command shows its display or list.
// The new instance takes over this instance's login, so nothing a stored command holds may log in, name an
// instance or run a script or tool there: the filter asks the new instance's own parse what each argument
// is (platform::ui::IsOptionArgument, CCmdLine::OptionWordOf) and drops those options, in every field.
// Pure functions of their arguments; any thread.

#include "platform/text/String.h"

// An open-display command's display file with the zoom options the Specify Display dialog appends to it
// ("C:\pict\bay2.v -ll:100,-250 -ur:900,400"): when both "-ll" and "-ur" occur (any case), the file is the
// text before the first of them without the blank before it and the zoom part the rest; otherwise the whole
// text is the file and there is no zoom part.
void SplitDisplayFileAndZoom(const CString& displayFile, CString& file, CString& zoom);

// The option text of the new instance: " -loginonce", the display type (" process" for the process display
// without a file), the display file in double quotes and the "-ll"/"-ur" options of its zoom part,
// " -light" (window 1 with light "1") or " -windowname:<name>" (window 2), the extra options, and
// " -parent:<window>" when a parent window is given and an option among them is "-childwindow" to the new
// instance. Of all
// these arguments go the options that log in, set or take over a login, name the instance, or run a script
// or a tool after the login, the values after such an option up to the next option, and every hidden
// argument of the login values (platform/ui/LoginSecrets.h): whatever is left, parsed by the new instance,
// sets none of these.
CString NewInstanceOptions(const CString& displayType, const CString& displayFile, int windowNumber,
                           const CString& light, const CString& windowName, const CString& extraOptions,
                           long parentWindow);
