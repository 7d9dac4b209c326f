#pragma once
// A scripted stand-in in front of a base-system server: every call goes on to the real server unless a rule
// for its member name (ignoring case) answers it instead, so a test can make one call fail with a chosen
// HRESULT or give chosen outputs (detail codes, application states, roles, policies) while everything else
// behaves as the server does. Interface queries other than IDispatch go to the server, so servers that look
// for each other behind the stand-in still find the real object.
//
//   ScriptedServer* comm = ScriptedServer::Wrap(app->m_communication);   // replaces the pointer in place
//   comm->Fail(u"ApplicationState", E_FAIL);
//   comm->Answer(u"UserLogin", [](CDispArgs& a) { a.SetLong(3, 8052); return basesys::kLoginFailed; });
//
// `calls` records the member names in call order (never the arguments). UI thread only.

#include "platform/com/DispArgs.h"
#include "platform/com/Dispatch.h"

#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace testenv {

class ScriptedServer : public IDispatch {
 public:
  using Rule = std::function<HRESULT(CDispArgs& args)>;

  // Puts a stand-in in front of `server` (which it takes over) and stores it in `server`.
  static ScriptedServer* Wrap(IDispatch*& server);

  void Fail(const CString& member, HRESULT result);
  // The call goes to the server, then fails with `result` all the same.
  void FailAfter(const CString& member, HRESULT result);
  void Answer(const CString& member, Rule rule);
  void Clear(const CString& member);
  // Called with "Member" before each call (for a shared record of several servers).
  std::function<void(const CString& member)> onCall;
  std::vector<CString> calls;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) override;
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

 private:
  explicit ScriptedServer(IDispatch* server) : m_server(server) {}
  ~ScriptedServer() override;

  IDispatch* m_server;
  std::atomic<ULONG> m_refs{1};
  std::map<DISPID, CString> m_names;
  struct Entry {
    Rule rule;
    bool forwardFirst;
  };
  std::map<CString, Entry> m_rules;  // by upper-case name
};

}  // namespace testenv
