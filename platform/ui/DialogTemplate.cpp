/*
 * Reads dialog templates from a line-based text form, keeps them by id and converts their dialog
 * units to pixels. Register parses a text into a temporary list and, only if all of it is valid,
 * moves the templates into a registry guarded by one mutex; Find looks them up there. Parse splits
 * lines with Tokenize and checks numbers, styles and control kinds before storing them. Font,
 * BaseUnits and ToPixels then work in that order: the font is made, measured, and its measure
 * scales the rectangles.
 */
#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStringList>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Guards the registry; Register and Find hold it while they touch the map.
std::mutex g_mutex;
// The map holds pointers, so a template stays at its address while others are added. Registering
// the same id again destroys the former template, and pointers to it that Find gave out end with
// it.
std::map<UINT, std::unique_ptr<CDialogTemplate>>& Registry() {
  static std::map<UINT, std::unique_ptr<CDialogTemplate>> registry;
  return registry;
}

// Keys are in upper case, because StyleOfToken converts the token before looking it up.
const QHash<QString, DWORD>& StyleNames() {
  static const QHash<QString, DWORD> names = {
      {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP}, {"WS_DISABLED", WS_DISABLED}, {"WS_VISIBLE", WS_VISIBLE},
      {"WS_BORDER", WS_BORDER}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL}, {"WS_CAPTION", WS_CAPTION},
      {"WS_SYSMENU", WS_SYSMENU}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD}, {"WS_THICKFRAME", WS_THICKFRAME},
      {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_SETFONT", DS_SETFONT}, {"DS_CENTER", DS_CENTER},
      {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT}, {"ES_MULTILINE", ES_MULTILINE},
      {"ES_PASSWORD", ES_PASSWORD}, {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
      {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN}, {"ES_NUMBER", ES_NUMBER},
      {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
      {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL}, {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
      {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
      {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT},
      {"TVS_HASBUTTONS", TVS_HASBUTTONS}, {"TVS_HASLINES", TVS_HASLINES}, {"TVS_LINESATROOT", TVS_LINESATROOT},
      {"TVS_EDITLABELS", TVS_EDITLABELS}, {"TVS_DISABLEDRAGDROP", TVS_DISABLEDRAGDROP},
      {"TVS_SHOWSELALWAYS", TVS_SHOWSELALWAYS},
      {"BS_OWNERDRAW", BS_OWNERDRAW}, {"BS_MULTILINE", BS_MULTILINE}, {"BS_LEFT", BS_LEFT}, {"BS_RIGHT", BS_RIGHT},
      {"BS_CENTER", BS_CENTER}, {"BS_TOP", BS_TOP}, {"BS_BOTTOM", BS_BOTTOM}, {"BS_VCENTER", BS_VCENTER},
      {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_NOTIFY", SS_NOTIFY},
      {"SS_SUNKEN", SS_SUNKEN},
  };
  return names;
}

// CDialog::CreateControls compares against these same strings; a kind added only here would be
// accepted and come out as a plain window.
const QStringList& Kinds() {
  static const QStringList kinds = {"LTEXT", "CTEXT", "RTEXT", "GROUPBOX", "PUSHBUTTON", "DEFPUSHBUTTON", "CHECKBOX",
                                    "RADIOBUTTON", "EDITTEXT", "LISTBOX", "COMBOBOX", "TAB", "TREE", "CUSTOM", "PICTURE"};
  return kinds;
}

// Splits a line into tokens; "quoted text" is one token (a doubled quote inside stands for one quote).
bool Tokenize(const QString& line, QStringList* tokens, QList<bool>* quoted) {
  // The two lists grow together, so quoted[i] tells whether tokens[i] was in quotes. Parse needs
  // that to tell a text from a bare word.
  int i = 0;
  const int n = line.size();
  while (i < n) {
    if (line[i].isSpace()) {
      ++i;
      continue;
    }
    // A comment starts only where a token could start. Inside quotes or within a bare word the #
    // is kept, so a picture's "#12" survives.
    if (line[i] == '#') break;
    if (line[i] == '"') {
      QString text;
      ++i;
      bool closed = false;
      while (i < n) {
        if (line[i] == '"') {
          // The doubled quote is checked before the closing one: "a""b" gives a"b as a single
          // token.
          if (i + 1 < n && line[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        text += line[i++];
      }
      if (!closed) return false;
      tokens->append(text);
      quoted->append(true);
      continue;
    }
    const int start = i;
    while (i < n && !line[i].isSpace()) ++i;
    tokens->append(line.mid(start, i - start));
    quoted->append(false);
  }
  return true;
}

// Base 0 takes the notation from the prefix: 0x1F is 31, and a leading zero means octal, so 010 is
// 8.
bool ToInt(const QString& s, int* out) {
  bool ok = false;
  *out = s.toInt(&ok, 0);
  return ok;
}

// Positions, sizes and the font size are 16-bit numbers, as in a compiled dialog template; the window code
// adds position and size and scales them to pixels in int, which those bounds keep clear of overflow.
constexpr int kMaxUnits = 32767;

bool ToPosition(const QString& s, int* out) { return ToInt(s, out) && *out >= -kMaxUnits - 1 && *out <= kMaxUnits; }
bool ToExtent(const QString& s, int* out) { return ToInt(s, out) && *out >= 0 && *out <= kMaxUnits; }

}  // namespace

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // Rounds half away from zero, as the other platform's MulDiv does.
  const long long product = static_cast<long long>(number) * numerator;
  return static_cast<int>(std::llround(static_cast<double>(product) / denominator));
}

// Accepts a hexadecimal number or a known style name, in either letter case. False means an
// unknown name, or digits that are invalid or exceed 32 bits.
bool CDialogTemplate::StyleOfToken(const QString& token, DWORD* style) {
  if (token.startsWith("0x", Qt::CaseInsensitive)) {
    bool ok = false;
    *style = token.mid(2).toUInt(&ok, 16);
    return ok;
  }
  auto it = StyleNames().find(token.toUpper());
  if (it == StyleNames().end()) return false;
  *style = it.value();
  return true;
}

// Works line by line, with current pointing to the open dialog, or null between END and the next
// DIALOG. On an error, out is left untouched and error names the line, counted from 1.
bool CDialogTemplate::Parse(const QString& text, std::vector<CDialogTemplate>* out, QString* error) {
  const QStringList lines = text.split('\n');
  CDialogTemplate* current = nullptr;
  std::vector<CDialogTemplate> parsed;
  // Returns false so that callers can return it directly; error may be null.
  auto fail = [&](int lineNo, const QString& why) {
    if (error) *error = QString("line %1: %2").arg(lineNo).arg(why);
    return false;
  };
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNo = i + 1;
    QStringList t;
    QList<bool> q;
    if (!Tokenize(lines[i], &t, &q)) return fail(lineNo, "unclosed quote");
    if (t.isEmpty()) continue;
    const QString key = t[0].toUpper();
    if (key == "DIALOG") {
      int id = 0;
      if (t.size() != 2 || !ToInt(t[1], &id) || id <= 0) return fail(lineNo, "DIALOG needs a positive id");
      parsed.emplace_back();
      // Points into the vector, which may move its elements when it grows. It grows only in the
      // line above, and current is set again right after.
      current = &parsed.back();
      current->id = static_cast<UINT>(id);
      continue;
    }
    if (!current) return fail(lineNo, "statement outside DIALOG");
    if (key == "END") {
      current = nullptr;
    } else if (key == "CAPTION") {
      // The size is tested first, since q[1] exists only if there is a second token.
      if (t.size() != 2 || !q[1]) return fail(lineNo, "CAPTION needs one quoted text");
      current->caption = CString(t[1]);
    } else if (key == "FONT") {
      int pt = 0;
      if (t.size() != 3 || !ToInt(t[1], &pt) || pt <= 0 || pt > kMaxUnits || !q[2])
        return fail(lineNo, "FONT needs a size (1 to 32767) and a quoted face");
      current->fontPointSize = pt;
      current->fontFace = CString(t[2]);
    } else if (key == "SIZE") {
      if (t.size() != 3 || !ToExtent(t[1], &current->cx) || !ToExtent(t[2], &current->cy))
        return fail(lineNo, "SIZE needs cx cy (0 to 32767)");
    } else if (key == "STYLE") {
      // Short dialog names are tried before the general style names. The bits add up, so several
      // STYLE lines combine.
      for (int k = 1; k < t.size(); ++k) {
        DWORD bit = 0;
        const QString token = t[k].toUpper();
        if (token == "POPUP") bit = WS_POPUP;
        else if (token == "CAPTION") bit = WS_CAPTION;
        else if (token == "SYSMENU") bit = WS_SYSMENU;
        else if (token == "MODALFRAME") bit = DS_MODALFRAME;
        else if (token == "CHILD") bit = WS_CHILD;
        else if (!StyleOfToken(token, &bit)) return fail(lineNo, "unknown style " + t[k]);
        current->style |= bit;
      }
    } else if (key == "CONTROL") {
      DialogControlTemplate c;
      // The eight required tokens include the keyword, as in CONTROL 1 PUSHBUTTON "OK" 10 20 50
      // 14; style tokens start at index 8.
      if (t.size() < 8) return fail(lineNo, "CONTROL needs id kind \"text\" x y cx cy");
      if (!ToInt(t[1], &c.id)) return fail(lineNo, "bad control id");
      if (!Kinds().contains(t[2].toUpper())) return fail(lineNo, "unknown control kind " + t[2]);
      c.kind = CString(t[2].toUpper());
      if (!q[3]) return fail(lineNo, "control text must be quoted");
      c.text = CString(t[3]);
      if (!ToPosition(t[4], &c.x) || !ToPosition(t[5], &c.y) || !ToExtent(t[6], &c.cx) || !ToExtent(t[7], &c.cy))
        return fail(lineNo, "bad control geometry (x y from -32768 to 32767, cx cy from 0 to 32767)");
      // Controls are visible unless told otherwise. NOTVISIBLE only drops this default; a
      // WS_VISIBLE written out in the same line still sets the bit.
      bool visible = true;
      for (int k = 8; k < t.size(); ++k) {
        DWORD bit = 0;
        if (t[k].toUpper() == "NOTVISIBLE") {
          visible = false;
          continue;
        }
        if (!StyleOfToken(t[k], &bit)) return fail(lineNo, "unknown style " + t[k]);
        c.style |= bit;
      }
      if (visible) c.style |= WS_VISIBLE;
      current->controls.push_back(c);
    } else {
      return fail(lineNo, "unknown statement " + t[0]);
    }
  }
  if (current) return fail(lines.size(), "DIALOG without END");
  // Reached only when the whole text was valid, so a caller does not get part of it.
  for (auto& d : parsed) out->push_back(std::move(d));
  return true;
}

bool CDialogTemplate::Register(const QString& text, QString* error) {
  std::vector<CDialogTemplate> parsed;
  if (!Parse(text, &parsed, error)) return false;
  // Parsing is done before the lock is taken, so other threads can use Find meanwhile. A template
  // with a known id replaces the earlier one.
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& d : parsed) {
    const UINT id = d.id;
    Registry()[id] = std::make_unique<CDialogTemplate>(std::move(d));
  }
  return true;
}

const CDialogTemplate* CDialogTemplate::Find(UINT id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second.get();
}

// Converts points to pixels with the primary screen's vertical resolution, or 96 dpi if none is
// known: 8 points at 96 dpi are 10.67 and give 11 pixels.
QFont CDialogTemplate::Font() const {
  QFont font(fontFace.qstr());
  font.setStyleHint(QFont::SansSerif);
  QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
  font.setPixelSize(MulDiv(fontPointSize, dpi > 0 ? dpi : 96, 72));
  return font;
}

SIZE CDialogTemplate::BaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  SIZE s;
  // The average letter width, rounded: the 52 letters' width divided by 26 is twice the average,
  // and adding 1 before halving rounds up. A width of 312 gives 12, then 6; 338 gives 13, then 7.
  s.cx = (width / 26 + 1) / 2;
  s.cy = fm.height();
  return s;
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a 6 by 13 base, 50 by 14 units become 75 by 23 pixels. Edges are converted rather
// than extents, so controls that share an edge in units share it in pixels.
RECT CDialogTemplate::ToPixels(const RECT& dlu, SIZE base) {
  RECT r;
  r.left = MulDiv(dlu.left, base.cx, 4);
  r.right = MulDiv(dlu.right, base.cx, 4);
  r.top = MulDiv(dlu.top, base.cy, 8);
  r.bottom = MulDiv(dlu.bottom, base.cy, 8);
  return r;
}
