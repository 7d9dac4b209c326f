#pragma once
// CObject and CRuntimeClass: run-time class information for the class library's objects. A class that
// declares DECLARE_DYNAMIC(C) can be asked IsKindOf(RUNTIME_CLASS(Base)); one that declares
// DECLARE_DYNCREATE(C) can also be made empty from its class record (RUNTIME_CLASS(C)->CreateObject()).
// In the source file: IMPLEMENT_DYNAMIC(C, Base) / IMPLEMENT_DYNCREATE(C, Base).
//
// Class records are constant data, set up before any code runs; they may be read from any thread.
// DECLARE_DYNAMIC / DECLARE_DYNCREATE leave the class declaration in the public section.

#include "platform/core/Types.h"

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                        // 0xFFFF: not serializable
  CObject* (*m_pfnCreateObject)();       // null for classes without dynamic creation
  const CRuntimeClass* m_pBaseClass;     // null for CObject

  // A new, default-constructed object of this class (the caller owns it); null when the class has no
  // dynamic creation.
  CObject* CreateObject() const;
  // Whether this class is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual CRuntimeClass* GetRuntimeClass() const;
  // Whether this object is of class `cls` or of a class derived from it.
  BOOL IsKindOf(const CRuntimeClass* cls) const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                  \
 public:                                             \
  static CRuntimeClass class##class_name;            \
  CRuntimeClass* GetRuntimeClass() const override;   \
                                                     \
 public:

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();     \
                                      \
 public:

#define CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                               \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, \
                                                 pfnNew, RUNTIME_CLASS(base_class_name)};                   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                 \
  CObject* class_name::CreateObject() { return new class_name; }         \
  CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)
