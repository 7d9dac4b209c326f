#include "custom_commands/NewInstanceOptions.h"

#include "app/CmdLine.h"
#include "platform/shell/CommandLine.h"
#include "platform/ui/CommandLineInfo.h"

#include <algorithm>

namespace {

// The option words (as CCmdLine::OptionWordOf names them) that a stored command must not hand on.
const char16_t* const kDroppedWords[] = {u"login",        u"setlogin",     u"loginonce",   u"instanceid",
                                         u"loginscript",  u"loginscriptwithargs", u"logoutscript",
                                         u"loginrunvso",  u"loginruntoolid", u"scold"};

// The word the new instance takes an option for; empty for a value (and for an option it refuses).
CString OptionWord(const CString& argument) {
  return platform::ui::IsOptionArgument(argument) ? CCmdLine::OptionWordOf(argument.Mid(1)) : CString();
}

bool IsDroppedWord(const CString& word) {
  return std::any_of(std::begin(kDroppedWords), std::end(kDroppedWords),
                     [&word](const char16_t* dropped) { return word == dropped; });
}

// Which arguments stay: a dropped option and the values after it up to the next option go, and so does
// every hidden argument of the login values, the password wherever it stands.
std::vector<bool> StayingArguments(const std::vector<CString>& arguments) {
  const std::vector<platform::ui::LoginPart> parts = platform::ui::FindLoginParts(arguments);
  std::vector<bool> stays;
  bool droppingValues = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A login value is no option, whatever it looks like ("--login" as the user).
    if (platform::ui::IsOptionArgument(arguments[i]) && !platform::ui::IsLoginValuePart(parts[i])) {
      droppingValues = IsDroppedWord(OptionWord(arguments[i]));
    }
    stays.push_back(!droppingValues && !platform::ui::IsSecretPart(parts[i]));
  }
  return stays;
}

// An argument as a started program gets it: up to its first NUL character.
CString AsPassed(const CString& argument) {
  const int end = argument.Find(u'\0');
  return end < 0 ? argument : argument.Left(end);
}

// A field of the options; the display file always in double quotes.
struct Argument {
  CString text;
  bool alwaysQuoted = false;
};

}  // namespace

void SplitDisplayFileAndZoom(const CString& displayFile, CString& file, CString& zoom) {
  CString lower = displayFile;
  lower.MakeLower();
  const int ll = lower.Find(u"-ll");
  const int ur = lower.Find(u"-ur");
  file = displayFile;
  zoom.Empty();
  if (ll < 0 || ur < 0) return;
  const int at = std::min(ll, ur);
  file = displayFile.Left(std::max(at - 1, 0));
  zoom = displayFile.Mid(at);
}

CString NewInstanceOptions(const CString& displayType, const CString& displayFile, int windowNumber,
                           const CString& light, const CString& windowName, const CString& extraOptions,
                           long parentWindow) {
  std::vector<Argument> fields;
  if (displayType != u"PROCESS_GRAPHICS") {
    fields.push_back({displayType});
  } else if (displayFile.IsEmpty()) {
    fields.push_back({u"process"});
  }
  if (!displayFile.IsEmpty()) {
    CString file, zoom;
    SplitDisplayFileAndZoom(displayFile, file, zoom);
    fields.push_back({file, true});
    // Of the zoom part only its corner options, each one argument.
    for (const CString& argument : platform::shell::SplitArguments(zoom)) {
      CString lower = argument;
      lower.MakeLower();
      if (lower.Left(3) == u"-ll" || lower.Left(3) == u"-ur") fields.push_back({argument});
    }
  }
  if (windowNumber == 1 && light == u"1") fields.push_back({u"-light"});
  if (windowNumber == 2 && !windowName.IsEmpty()) fields.push_back({u"-windowname:" + windowName});
  for (const CString& argument : platform::shell::SplitArguments(extraOptions)) fields.push_back({argument});

  // Each field as the new instance reads it: the display type and file too are options there when they
  // begin with "-" or "/", quoted or not, and an argument ends at a NUL character.
  std::vector<CString> texts;
  for (Argument& field : fields) {
    field.text = AsPassed(field.text);
    texts.push_back(field.text);
  }
  const std::vector<bool> stays = StayingArguments(texts);
  CString options(u" -loginonce");
  bool childWindow = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!stays[i]) continue;
    const Argument& field = fields[i];
    options += u" " + platform::shell::QuoteArgument(field.text, field.alwaysQuoted);
    childWindow = childWindow || OptionWord(field.text) == u"childwindow";
  }
  if (childWindow && parentWindow != 0) options += CString::Formatted(u" -parent:%ld", parentWindow);
  return options;
}
