#pragma once
// The benchmarks' large display: `count` objects of every kind spread over the world, with a few live
// variables. With `symbols` every sixth object is a breaker symbol ("symbol.sd", see BenchSymbol) whose
// state follows a variable bound to a signal with an OPC item id "P\STATION<n>\BAY<n>_CB\<n>".

#include <QByteArray>

inline QByteArray BenchDisplay(int count, bool symbols = false) {
  QByteArray text = "CORVANE-DISPLAY 1\nname \"Bench\"\ndatasource DisplayInfo\nend\ndatasource P\n";
  for (int v = 0; v < 50; ++v) {
    text += QByteArray("  variable V") + QByteArray::number(v) + " double 0 signal \"S" + QByteArray::number(v) + "\"";
    if (symbols) {
      text += " opc \"P\\STATION" + QByteArray::number(v / 10) + "\\BAY" + QByteArray::number(v) + "_CB\\" +
              QByteArray::number(v % 7) + "\"";
    }
    text += "\n";
  }
  text += "end\n";
  const char* kinds[] = {"rectangle", "line", "ellipse", "text", "value", symbols ? "subdrawing" : "polygon"};
  for (int i = 0; i < count; ++i) {
    const int x = -15000 + (i * 37) % 30000;
    const int y = -15000 + (i * 91) % 30000;
    const char* kind = kinds[i % 6];
    text += QByteArray("object ") + kind + " O" + QByteArray::number(i) + "\n";
    const QByteArray p = QByteArray::number(x) + " " + QByteArray::number(y);
    const QByteArray q = QByteArray::number(x + 300) + " " + QByteArray::number(y + 200);
    if (i % 6 == 0 || i % 6 == 2) text += "  rect " + p + " " + q + "\n  fill " + QByteArray::number(i % 16) + "\n";
    if (i % 6 == 1) text += "  points " + p + " " + q + "\n";
    if (i % 6 == 3) text += "  at " + p + "\n  text \"Label " + QByteArray::number(i) + "\"\n";
    if (i % 6 == 4) text += "  at " + p + "\n  variable V" + QByteArray::number(i % 50) + "\n";
    if (i % 6 == 5 && symbols) {
      text += "  at " + p + "\n  file \"symbol.sd\"\n  map State V" + QByteArray::number(i % 50) + "\n";
    } else if (i % 6 == 5) {
      text += "  points " + p + " " + q + " " + QByteArray::number(x) + " " + QByteArray::number(y + 300) + "\n";
    }
    text += "  color " + QByteArray::number(i % 16) + "\n  attribute SAObjectType \"Thing\"\n";
    if (i % 10 == 0) text += "  rule update V1 > 50 color 1\n";
    text += "end\n";
  }
  return text;
}

// The breaker symbol of BenchDisplay's symbols.
inline QByteArray BenchSymbol() {
  return "CORVANE-DISPLAY 1\ndatasource S\n  variable State double 0\nend\n"
         "object rectangle Body\n  rect -150 -100 150 100\n  fill 2\n  rule update State > 50 color 1\nend\n";
}
