/*
 * Checks a text against the literal grammar by recursive descent, without building a value. One
 * Reader walks the text with a single cursor, m_i: Value picks a rule from the next character, and
 * Sequence calls back into Value for its elements. The text passes when one value was read and
 * AtEnd finds nothing but blanks and tabs behind it.
 */
#include "custom_commands/dialogs/KeplLiteral.h"

namespace {

class Reader {
 public:
  // Keeps a pointer into the caller's text, which must therefore outlive the reader.
  explicit Reader(const CString& text) : m_s(text.GetString()), m_n(text.GetLength()) {}

  bool Value(int depth) {
    Blanks();
    if (m_i >= m_n) return false;
    const char16_t c = m_s[m_i];
    if (c == u'"') return Text();
    if (c == u'+' || c == u'-' || c == u'.' || Digit(c)) return Number();
    if (Keyword(u"VECTOR")) return Sequence(depth, false);
    if (Keyword(u"LIST")) return Sequence(depth, true);
    return false;
  }
  bool AtEnd() {
    Blanks();
    return m_i == m_n;
  }

 private:
  static bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static bool Letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
  static char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

  void Blanks() {
    while (m_i < m_n && (m_s[m_i] == u' ' || m_s[m_i] == u'\t')) ++m_i;
  }
  bool Take(char16_t c) {
    Blanks();
    if (m_i < m_n && m_s[m_i] == c) {
      ++m_i;
      return true;
    }
    return false;
  }
  int Digits() {
    const int start = m_i;
    while (m_i < m_n && Digit(m_s[m_i])) ++m_i;
    return m_i - start;
  }
  bool Number() {
    if (m_s[m_i] == u'+' || m_s[m_i] == u'-') ++m_i;
    // Digits on both sides of the point are counted together: "5." and ".5" have one and pass, "."
    // or "+" alone has none and fails.
    int digits = Digits();
    if (m_i < m_n && m_s[m_i] == u'.') {
      ++m_i;
      digits += Digits();
    }
    if (digits == 0) return false;
    if (m_i < m_n && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
      ++m_i;
      if (m_i < m_n && (m_s[m_i] == u'+' || m_s[m_i] == u'-')) ++m_i;
      if (Digits() == 0) return false;
    }
    // A number ends where a name would go on ("12abc" is no number).
    return m_i >= m_n || !(Letter(m_s[m_i]) || Digit(m_s[m_i]));
  }
  bool Text() {
    ++m_i;  // the opening quote
    while (m_i < m_n) {
      const char16_t c = m_s[m_i++];
      if (c == u'\r' || c == u'\n') return false;
      if (c != u'"') continue;
      if (m_i < m_n && m_s[m_i] == u'"') {
        ++m_i;  // a doubled quote stands for one
        continue;
      }
      return true;
    }
    return false;
  }
  // The keyword, followed by its opening parenthesis.
  bool Keyword(const char16_t* word) {
    int j = m_i;
    for (const char16_t* w = word; *w; ++w, ++j) {
      if (j >= m_n || Upper(m_s[j]) != *w) return false;
    }
    if (j < m_n && (Letter(m_s[j]) || Digit(m_s[j]))) return false;
    m_i = j;
    return Take(u'(');
  }
  bool Name() {
    Blanks();
    if (m_i >= m_n || !Letter(m_s[m_i])) return false;
    while (m_i < m_n && (Letter(m_s[m_i]) || Digit(m_s[m_i]))) ++m_i;
    return true;
  }
  bool Sequence(int depth, bool named) {
    // The outermost sequence has depth 0, so depth 31 is the 32nd level and the last one accepted;
    // this also bounds the recursion.
    if (depth >= kMaxLiteralDepth) return false;
    // Only the empty form may close here. After a comma another value must follow, so "VECTOR(1,)"
    // fails.
    if (Take(u')')) return true;
    do {
      if (named && !(Name() && Take(u'='))) return false;
      if (!Value(depth + 1)) return false;
    } while (Take(u','));
    return Take(u')');
  }

  const char16_t* m_s;
  int m_n;
  int m_i = 0;
};

}  // namespace

bool IsKeplLiteralValue(const CString& text) {
  if (text.IsEmpty() || text.GetLength() > kMaxLiteralLength) return false;
  Reader reader(text);
  // Without AtEnd, "1) + 2" would pass on its leading number alone.
  return reader.Value(0) && reader.AtEnd();
}
