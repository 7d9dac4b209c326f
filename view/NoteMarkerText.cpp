#include "view/NoteMarkerText.h"

#include <QRegularExpression>

namespace notetext {
namespace {

constexpr const char16_t* kLineEscape = u"\\r\\n";

}  // namespace

CString JoinLines(const std::vector<CString>& lines) {
  CString joined;
  for (const CString& line : lines) joined += line + kLineEscape;
  return joined;
}

std::vector<CString> SplitLinks(const CString& value) {
  std::vector<CString> links;
  const CString escape(kLineEscape);
  int from = 0;
  for (int at = value.Find(escape, from); at >= 0; at = value.Find(escape, from)) {
    links.push_back(value.Mid(from, at - from));
    from = at + escape.GetLength();
  }
  return links;
}

CString StoredToShown(const CString& stored) {
  CString shown(stored);
  shown.Replace(kLineEscape, u"\r\n");
  return shown;
}

CString ShownToStored(const CString& shown) {
  // A unit that is no character (half of a pair) would make the line split fail and the text unwritable:
  // it becomes the replacement character, and everything else stays as typed.
  QString text = shown.qstr();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (text[i].isSurrogate()) {
      text[i] = QChar::ReplacementCharacter;
    }
  }
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  return CString(lines.join(QString::fromUtf16(kLineEscape)));
}

}  // namespace notetext
