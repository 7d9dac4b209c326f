// CCmdTarget's part in automation: the object's own dispatch interface and its reference count.

#include "platform/ui/CmdTarget.h"

#include "platform/com/Dispatch.h"

#include <vector>

// The dispatch interface of a command target: a view of the target, counted on the target's references.
class CCmdTarget::XDispatch : public IDispatch {
 public:
  // The view borrows its target and has no count of its own. The target owns it through
  // m_xDispatch, so the back pointer stays valid for the view's whole life.
  explicit XDispatch(CCmdTarget* owner) : m_owner(owner) {}
  ~XDispatch() override = default;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!Answers(iid)) return E_NOINTERFACE;
    // Counting on the owner means that a pointer handed out here keeps the whole target alive, not
    // just the view.
    m_owner->ExternalAddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return m_owner->ExternalAddRef(); }
  ULONG Release() override { return m_owner->ExternalRelease(); }

  HRESULT GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) override {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    // Each id is filled in even though the call fails, so a caller that reads the array finds
    // DISPID_UNKNOWN and no leftover values.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return count == 0 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*) override { return DISP_E_MEMBERNOTFOUND; }

  void Add(REFIID iid) { m_interfaces.push_back(iid); }

 private:
  bool Answers(REFIID iid) const {
    if (iid == IID_IUnknown || iid == IID_IDispatch) return true;
    for (const IID& own : m_interfaces) {
      if (own == iid) return true;
    }
    return false;
  }

  CCmdTarget* m_owner;
  std::vector<IID> m_interfaces;
};

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::EnableAutomation() {
  // A repeated call keeps the existing view, with the interfaces added to it and the pointers
  // already handed out.
  if (!m_xDispatch) m_xDispatch = std::make_unique<XDispatch>(this);
}

IDispatch* CCmdTarget::GetIDispatch(BOOL addRef) {
  if (!m_xDispatch) return nullptr;
  if (addRef) ExternalAddRef();
  return m_xDispatch.get();
}

DWORD CCmdTarget::ExternalAddRef() { return ++m_dwRef; }

DWORD CCmdTarget::ExternalRelease() {
  // The count is copied first because OnFinalRelease may delete this object, after which m_dwRef
  // can't be read. A new object starts at 1: one AddRef makes 2, and two Releases then give 1 and
  // 0, the latter ending it.
  const DWORD left = --m_dwRef;
  if (left == 0) OnFinalRelease();
  return left;
}

HRESULT CCmdTarget::ExternalQueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!m_xDispatch) return E_NOINTERFACE;
  return m_xDispatch->QueryInterface(iid, object);
}

void CCmdTarget::OnFinalRelease() { delete this; }

void CCmdTarget::AddDispatchInterface(REFIID iid) {
  // Creates the view if there is none yet, so the next line can rely on m_xDispatch.
  EnableAutomation();
  m_xDispatch->Add(iid);
}
