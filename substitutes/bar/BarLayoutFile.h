#pragma once
// CBarLayoutFile: the bar's layout, changes and menu-usage files in our own text format
// (docs/bar-layout-format.md). Writing produces the whole file; reading checks the header, every record,
// the record counts and the checksum before it hands anything over, so a damaged or truncated file is
// rejected as a whole and never loaded in part. UI thread only (it builds bar objects).

#include "platform/com/OleVariant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <map>

class CBarBandCollection;
class CBarToolCollection;

class CBarLayoutFile {
 public:
  enum class Kind { Layout, Changes, MenuUsage };

  CBarLayoutFile();
  ~CBarLayoutFile();
  CBarLayoutFile(const CBarLayoutFile&) = delete;
  CBarLayoutFile& operator=(const CBarLayoutFile&) = delete;

  Kind GetKind() const { return m_kind; }
  void SetKind(Kind kind) { m_kind = kind; }
  // The content (borrowed; the file object owns them).
  CBarBandCollection* Bands() const { return m_bands; }
  CBarToolCollection* Tools() const { return m_tools; }
  std::map<DISPID, COleVariant>& BarProperties() { return m_barProperties; }
  std::map<LONG, LONG>& Usage() { return m_usage; }

  // The file's bytes. Layout and changes files hold the bar properties, bands and tools; a menu-usage
  // file holds the usage counts only.
  QByteArray Write() const { return Write(m_kind, m_bands, m_tools, m_barProperties, m_usage); }
  // The same for content held elsewhere (the bar's own collections), read where it is, not copied.
  static QByteArray Write(Kind kind, const CBarBandCollection* bands, const CBarToolCollection* tools,
                          const std::map<DISPID, COleVariant>& barProperties, const std::map<LONG, LONG>& usage);
  // Replaces the content with the parsed `data`; false with a reason in *error (content left empty)
  // when the data is not a complete, undamaged file of `expected` kind.
  bool Read(const QByteArray& data, Kind expected, QString* error);
  // Without loading `data`: *value gets the property `property` of the first tool named `toolName` among
  // the bar's own tools. The file is read up to the end of that tool only (its header, then from the first
  // of the bar's own tools each line a complete record, the values of that tool); where the tool is not
  // found so, the whole file is checked as Read does and the value is empty when the file has no such tool.
  // The content stays empty.
  bool ReadToolValue(const QByteArray& data, Kind expected, const CString& toolName, DISPID property,
                     COleVariant* value, QString* error);

  static const char* KindName(Kind kind);
  // A tool picture of a file: its pixels from the Base64 text of a picture record; a null image unless the
  // data holds exactly width x height pixels.
  static QImage DecodePicture(int width, int height, QByteArrayView text);
  // CRC-32 (the common polynomial) of `data`.
  static quint32 Checksum(QByteArrayView data);

 private:
  struct ToolValue {
    const CString& toolName;
    DISPID property;
    COleVariant* value;
  };
  void Clear();
  bool ReadRecords(const QByteArray& data, Kind expected, QString* error, ToolValue* wanted);

  Kind m_kind = Kind::Layout;
  CBarBandCollection* m_bands;
  CBarToolCollection* m_tools;
  std::map<DISPID, COleVariant> m_barProperties;
  std::map<LONG, LONG> m_usage;
};
