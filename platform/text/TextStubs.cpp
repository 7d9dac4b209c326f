// Temporary: replaced by the full printf and code-page implementation.
#include "platform/text/String.h"
namespace platform { namespace text {
QString FormatText(const QString& format, std::initializer_list<FormatArg>) { return format; }
}}
std::string CString::ToAnsi() const { return m_s.toLatin1().toStdString(); }
// Passing the size keeps a NUL inside the bytes from ending the text.
CString CString::FromAnsi(const std::string& bytes) { return CString(QString::fromLatin1(bytes.data(), (int)bytes.size())); }
long _wtol(const CString& text) { return text.qstr().trimmed().toLong(); }
int _wtoi(const CString& text) { return (int)_wtol(text); }
double _wtof(const CString& text) { return text.qstr().trimmed().toDouble(); }
