#pragma once
// CCorvaneModule: the program's module object. Its one object is built during static initialisation before
// the application object; building it makes it the process's module and creates the module's lock. Its
// table of class objects is empty: it registers nothing of its own and serves the application id's
// registration and the hosting of controls. Destroying it ends the module. Any thread may lock it.

#include <mutex>

class CCorvaneModule {
 public:
  CCorvaneModule();
  ~CCorvaneModule();
  CCorvaneModule(const CCorvaneModule&) = delete;
  CCorvaneModule& operator=(const CCorvaneModule&) = delete;

  // The process's module; null before it is built and after it is gone.
  static CCorvaneModule* GetModule();

  // The module's lock, recursive for the thread that holds it.
  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }
  // Ends the module (idempotent); the destructor calls it.
  void Term();
  bool IsTerminated() const { return m_terminated; }

 private:
  std::recursive_mutex m_lock;
  bool m_terminated = false;
};
