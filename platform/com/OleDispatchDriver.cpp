/*
 * Manages the one IDispatch pointer a driver holds and whether it must be released. Every path
 * that replaces the pointer goes through ReleaseDispatch, which consults m_bAutoRelease, so
 * pointer and flag have to change together. Creation looks up the class, makes the object and
 * attaches it as an owned reference.
 */
#include "platform/com/OleDispatchDriver.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/Dispatch.h"

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

COleDispatchDriver::COleDispatchDriver(IDispatch* dispatch, BOOL autoRelease)
    : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}

// A copy owns the reference it adds, even when the source only borrows its object.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
}

COleDispatchDriver::COleDispatchDriver(COleDispatchDriver&& other) noexcept
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(other.m_bAutoRelease) {
  other.m_lpDispatch = nullptr;
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this == &other) return *this;
  // Added before the release: if both drivers hold the same object and the source only borrows it,
  // releasing first could destroy it.
  if (other.m_lpDispatch != nullptr) other.m_lpDispatch->AddRef();
  ReleaseDispatch();
  m_lpDispatch = other.m_lpDispatch;
  m_bAutoRelease = TRUE;
  return *this;
}

COleDispatchDriver& COleDispatchDriver::operator=(COleDispatchDriver&& other) noexcept {
  if (this == &other) return *this;
  ReleaseDispatch();
  m_lpDispatch = other.m_lpDispatch;
  m_bAutoRelease = other.m_bAutoRelease;
  other.m_lpDispatch = nullptr;
  return *this;
}

const COleDispatchDriver& COleDispatchDriver::operator=(IDispatch* dispatch) {
  // Assigning the pointer already held changes nothing, m_bAutoRelease included; attaching it
  // again would first release the object being attached.
  if (dispatch != m_lpDispatch) AttachDispatch(dispatch, TRUE);
  return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, HRESULT* error) {
  // Released up front, so a failed creation leaves the driver empty rather than on its old object.
  ReleaseDispatch();
  IDispatch* dispatch = nullptr;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (error != nullptr) *error = hr;
  if (FAILED(hr)) return FALSE;
  AttachDispatch(dispatch, TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(const CString& progIdOrClsid, HRESULT* error) {
  CLSID clsid = GUID_NULL;
  const HRESULT hr = CLSIDFromProgID(progIdOrClsid, &clsid);
  if (FAILED(hr)) {
    // The class id overload is not reached on this path, so the driver is emptied here.
    ReleaseDispatch();
    if (error != nullptr) *error = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, error);
}

// Adds no reference. With autoRelease FALSE the caller must keep the object alive while the driver
// uses it.
void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, BOOL autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
  IDispatch* dispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  IDispatch* dispatch = m_lpDispatch;
  // Cleared before Release, so code run by the object's destruction finds an empty driver and
  // cannot release it twice.
  m_lpDispatch = nullptr;
  if (dispatch != nullptr && m_bAutoRelease) dispatch->Release();
}

void COleDispatchDriver::GetProperty(DISPID member, VARTYPE type, void* value) const {
  InvokeHelper(member, DISPATCH_PROPERTYGET, type, value, nullptr);
}
