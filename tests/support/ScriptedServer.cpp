/*
 * Stands between a caller and a COM server and lets rules decide the outcome of chosen calls.
 * GetIDsOfNames remembers which name each number belongs to; Invoke turns the number back into the
 * name, records it, and either runs the rule for it or forwards the call.
 */
#include "ScriptedServer.h"

namespace testenv {

namespace {
CString Key(const CString& name) {
  CString key = name;
  key.MakeUpper();
  return key;
}
}  // namespace

ScriptedServer* ScriptedServer::Wrap(IDispatch*& server) {
  auto* scripted = new ScriptedServer(server);
  server = scripted;
  return scripted;
}

ScriptedServer::~ScriptedServer() {
  if (m_server) m_server->Release();
}

void ScriptedServer::Fail(const CString& member, HRESULT result) {
  Answer(member, [result](CDispArgs&) { return result; });
}

void ScriptedServer::FailAfter(const CString& member, HRESULT result) {
  m_rules[Key(member)] = Entry{[result](CDispArgs&) { return result; }, true};
}

void ScriptedServer::Answer(const CString& member, Rule rule) { m_rules[Key(member)] = Entry{std::move(rule), false}; }

void ScriptedServer::Clear(const CString& member) { m_rules.erase(Key(member)); }

HRESULT ScriptedServer::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  // The object returned is the server's own, so calls made through it bypass the rules and the
  // record.
  return m_server->QueryInterface(iid, object);
}

ULONG ScriptedServer::AddRef() { return ++m_refs; }

ULONG ScriptedServer::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT ScriptedServer::GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) {
  HRESULT hr = m_server->GetIDsOfNames(names, count, ids);
  if (count < 1) return hr;
  if (FAILED(hr)) {
    // A scripted member the server does not know gets a number of its own.
    if (!m_rules.count(Key(CString(names[0])))) return hr;
    // With three numbers remembered the new one is 50003. The rule must exist before the name is
    // looked up, or the server's failure is returned.
    ids[0] = 50000 + static_cast<DISPID>(m_names.size());
    hr = S_OK;
  }
  m_names[ids[0]] = CString(names[0]);
  return hr;
}

HRESULT ScriptedServer::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* excepInfo) {
  const auto name = m_names.find(member);
  if (name != m_names.end()) {
    calls.push_back(name->second);
    if (onCall) onCall(name->second);
    const auto rule = m_rules.find(Key(name->second));
    if (rule != m_rules.end()) {
      // The server's outputs are filled in first, but its result is dropped: the rule's result is
      // what the caller gets.
      if (rule->second.forwardFirst) m_server->Invoke(member, flags, params, result, excepInfo);
      CDispArgs args(flags, params);
      return rule->second.rule(args);
    }
  }
  return m_server->Invoke(member, flags, params, result, excepInfo);
}

}  // namespace testenv
