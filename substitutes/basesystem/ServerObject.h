#pragma once
// CServerObject: base of the base system's simulated servers. Every call that reaches Invoke is recorded as
// "Name(arg, arg)" (outputs shown as <out>, secret arguments as "***"), so tests can assert what the program
// called and in which order. The record is read through the member kCallLog (an array of texts) or Calls().
// It keeps the newest calls only (at least kCallLogKept of them), so that a workplace running for weeks does
// not grow by every call its servers answer. The workplace program records nothing (SetCallRecording): none
// of it reads the record, and a shift of display switches, some forty calls each, filled up to 20,000 lines
// per server. UI thread only.

#include "platform/com/DispatchObject.h"

#include <QStringList>
#include <map>
#include <set>

class CServerObject : public CDispatchObject {
 public:
  static constexpr qsizetype kCallLogKept = 10000;

  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

  // Whether every server records its calls from now on; on unless switched off.
  static void SetCallRecording(bool on);

  const QStringList& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }

 protected:
  explicit CServerObject(REFIID iid);
  // A method whose arguments at `secretPositions` are never recorded in the clear.
  void Method(DISPID id, const char16_t* name, CDispatchObject::Method method, std::set<UINT> secretPositions = {});
  // Recorded under a name; the call's arguments are recorded by Invoke.
  void Record(const QString& line);
  // Ends the running call with `hr` as its answer, without an exception (for expected failures).
  void Fail(HRESULT hr) { m_failure = hr; }

 private:
  std::map<DISPID, QString> m_names;
  std::map<DISPID, std::set<UINT>> m_secret;
  QStringList m_calls;
  HRESULT m_failure = S_OK;
};
