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
  // the way through UCS-4 makes it the replacement character and keeps the rest as typed.
  const QList<uint> characters = shown.qstr().toUcs4();
  const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  return CString(lines.join(QString::fromUtf16(kLineEscape)));
}

}  // namespace notetext
