#pragma once
// CScriptEvaluator: the small part of the base system's script language that the workplace sends:
//   statements  "#return e", "@v = e", "#local v [= e]", "#error ignore", "#if c #then <statement>",
//               "#if c #then #block" ... "#block_end", and a bare expression;
//   expressions literals (numbers, "text", true, false), variables (%v or v), comparisons (== <> != < > <= >=),
//               OBJECT:ATTRIBUTE, value.attribute, LIST(k=e, ...), list(), VECTOR(e, ...), and the functions
//               DO, path, append, data_type, attribute_exists, file_manager("EXISTS", f), fm_kepl_file,
//               read_text, application_object_list (the objects of one LN with the attributes asked for), and
//               notice(title, line, ...) (a message of the program to the user: kept in Notices(), one line
//               per further argument, a vector's items each a line; answers true).
// A "-" at the end of a line continues the statement on the next line. Anything else stops with a status code
// (BaseSystemIds.h); status 0 means the program ran. Programs longer than kMaxProgramLength and expressions or "#if"
// chains nested deeper than kMaxNesting stop with the syntax status, as other unsupported forms do. Values are
// QVariant: int, double, bool, QString, QVariantList (vector), QVariantMap (LIST). UI thread only.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class CInstallation;

class CScriptEvaluator {
 public:
  static constexpr int kMaxProgramLength = 256 * 1024;
  static constexpr int kMaxNesting = 64;

  CScriptEvaluator(const CInstallation& installation, QMap<QString, QString>& variables);
  // Runs `program`; returns the status and puts the returned value (invalid QVariant when none) in `result`.
  long Run(const QString& program, QVariant* result);
  // A human-readable description of the last fault.
  QString LastError() const { return m_error; }
  // The notices the programs of the runs gave, in order: title and lines. The caller shows them.
  struct Notice {
    QString title;
    QStringList lines;
  };
  const QList<Notice>& Notices() const { return m_notices; }

 private:
  struct Fault {
    long status;
    QString text;
  };
  QVariant Expression(const QString& text);
  QVariant Parse(const QString& text, int* pos);
  QVariant Primary(const QString& text, int* pos);
  QVariant Call(const QString& name, const QString& text, int* pos);
  QVariantList Arguments(const QString& text, int* pos, QStringList* raw);
  QVariant ObjectAttribute(const QString& object, const QString& attribute);
  QVariant Variable(const QString& name);
  QString ReadText(const QString& path);
  bool Truth(const QVariant& v);
  bool RunStatement(const QString& line, bool* returned, QVariant* result, int* skipBlocks);
  [[noreturn]] void Throw(long status, const QString& text);

  const CInstallation& m_installation;
  QMap<QString, QString>& m_variables;
  QMap<QString, QVariant> m_locals;
  QString m_error;
  QList<Notice> m_notices;
  int m_depth = 0;    // programs run by DO
  int m_nesting = 0;  // expressions being read
};
