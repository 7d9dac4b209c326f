#pragma once
// COleException: a failed object-model call, carrying its result code. Thrown by value; catch by reference
// (catch (const COleException& e)) — catching it also catches COleDispatchException.

#include "platform/com/ComTypes.h"

#include <exception>
#include <string>

class COleException : public std::exception {
 public:
  explicit COleException(SCODE sc);
  const char* what() const noexcept override { return m_what.c_str(); }
  SCODE m_sc;

  // Throws COleException(sc).
  [[noreturn]] static void Throw(SCODE sc);

 protected:
  std::string m_what;
};

[[noreturn]] inline void AfxThrowOleException(SCODE sc) { COleException::Throw(sc); }
