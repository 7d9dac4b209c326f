#pragma once
// CSettingsTool: the colour setting tool and the options dialog component. Both keep named values, answer
// single values, and open a real dialog (tab name shown, edits allowed or not) whose OK, Cancel and Browse
// buttons call the program's sink through the tool's connection point ("OKPressed", "CancelPressed",
// "BrowsePressed" with parent window, mode, two texts, path, out result, out cancelled). UI thread only.

#include "substitutes/basesystem/ServerObject.h"

#include <QMap>

class CSettingsTool : public CServerObject {
 public:
  enum Kind { ColorTool, OptionsDialog };
  explicit CSettingsTool(Kind kind);

  // The path the last Browse gave back, empty when the sink cancelled.
  QString LastBrowsed() const { return m_lastBrowsed; }

 private:
  COleVariant Value(const QString& name, const COleVariant& argument) const;
  // Shows the dialog; true when the user pressed OK.
  bool ShowDialog(const QString& tab, bool editAllowed);
  void Browse();

  Kind m_kind;
  IID m_events;
  QMap<QString, COleVariant> m_values;
  QString m_lastBrowsed;
  int m_sendCount = 0;
};
