#pragma once
// A child of this test that has ended but is not reaped yet (a zombie): its id and its /proc entry, start
// time included, are still there, as with a start killed while its parent has not looked. Reaped when the
// object goes.

#include <cstdint>

namespace testenv {

class UnreapedChild {
 public:
  // Forks the child, which exits at once, and waits until it has ended (without reaping it).
  UnreapedChild();
  ~UnreapedChild();
  UnreapedChild(const UnreapedChild&) = delete;
  UnreapedChild& operator=(const UnreapedChild&) = delete;

  // 0 when no child could be made.
  std::uint32_t Pid() const { return m_pid; }

 private:
  std::uint32_t m_pid = 0;
};

}  // namespace testenv
