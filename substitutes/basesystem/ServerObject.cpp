/*
 * Logs each named call before its handler runs, and lets a handler end with a failure code without
 * throwing. Derived servers register handlers through Method, which supplies the name and secret
 * positions that Invoke looks up by member id. Fail leaves its code in m_failure, and Invoke makes
 * it the call's answer afterwards.
 */
#include "substitutes/basesystem/ServerObject.h"

#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <atomic>

namespace {

std::atomic<bool> g_recording{true};

}  // namespace

void CServerObject::SetCallRecording(bool on) { g_recording = on; }

CServerObject::CServerObject(REFIID iid) {
  AddInterface(iid);
  AddProperty(
      basesys::kCallLog, u"CallLog", [this](CDispArgs&, COleVariant& r) { r = basesys::TextArray(m_calls); },
      nullptr);
  AddMethod(basesys::kClearCallLog, u"ClearCallLog", [this](CDispArgs&, COleVariant&) { m_calls.clear(); });
}

void CServerObject::Record(const QString& line) {
  if (!g_recording) return;
  // The oldest calls go in one block once twice the kept number is reached: a call costs no more than it
  // did, and the newest kCallLogKept calls are always there.
  if (m_calls.size() >= 2 * kCallLogKept) m_calls.remove(0, m_calls.size() - kCallLogKept + 1);
  // At 20,000 lines the block above removes 10,001, and this line brings the record back to
  // 10,000.
  m_calls << line;
}

void CServerObject::Method(DISPID id, const char16_t* name, CDispatchObject::Method method,
                           std::set<UINT> secretPositions) {
  m_names[id] = CString(name).qstr();
  if (!secretPositions.empty()) m_secret[id] = secretPositions;
  AddMethod(id, name, std::move(method));
}

HRESULT CServerObject::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo) {
  const auto name = m_names.find(member);
  if (name != m_names.end() && g_recording) {
    QStringList args;
    const UINT count = params ? params->cArgs : 0;
    const auto secret = m_secret.find(member);
    // COM passes arguments last first, so position 0, the first argument, is read from
    // rgvarg[count - 1]. Secret positions count from the first argument too.
    for (UINT i = 0; i < count; ++i) {
      const bool hidden = secret != m_secret.end() && secret->second.count(i);
      args << (hidden ? QString("***") : basesys::Describe(params->rgvarg[count - 1 - i]));
    }
    Record(QString("%1(%2)").arg(name->second, args.join(", ")));
  }
  const HRESULT outer = m_failure;  // a handler may call into this object again
  m_failure = S_OK;
  HRESULT hr = CDispatchObject::Invoke(member, flags, params, result, excepInfo);
  // A handler may have filled the result before it called Fail; a failed call must not hand that
  // value out.
  if (SUCCEEDED(hr) && FAILED(m_failure)) {
    hr = m_failure;
    if (result != nullptr) VariantClear(result);
  }
  m_failure = outer;
  return hr;
}
