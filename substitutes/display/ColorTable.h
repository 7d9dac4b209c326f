#pragma once
// CColorTable: the palette that colour indexes of display files resolve through. Starts with the built-in
// palette; Load reads a colour table file over it (entries not listed keep the built-in colour). UI thread.

#include "substitutes/display/DisplayDocument.h"

class CColorTable {
 public:
  CColorTable();
  // Built-in palette only.
  void Reset();
  // Reads "INDEX #RRGGBB" or "INDEX R G B" lines ('#' comments). False (palette unchanged) when the file
  // cannot be read or a line is malformed; *error names the line.
  bool Load(const QString& nativeFile, QString* error);
  QColor Color(int index) const;
  QColor Resolve(const CDisplayDocument::ColorRef& ref) const;
  // How many times a table file was read (lets callers see that a reload really happened).
  int LoadCount() const { return m_loads; }

 private:
  QRgb m_colors[256];
  int m_loads = 0;
};
