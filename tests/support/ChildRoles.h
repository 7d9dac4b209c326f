#pragma once
// Helper-child roles: one test executable serves as every child process its tests start.
//
//   TESTENV_CHILD_ROLE(holdMutex) { ...; return 0; }   // argc/argv hold the arguments after the role
//
// The parent starts testenv::SelfPath() with "--child holdMutex arg...". The child inherits the parent's
// machine and runtime folders.

namespace testenv {
using ChildRole = int (*)(int argc, char** argv);
bool RegisterChildRole(const char* name, ChildRole role);
}  // namespace testenv

#define TESTENV_CHILD_ROLE(name)                                                          \
  static int testenv_child_##name(int argc, char** argv);                                \
  static const bool testenv_child_registered_##name =                                   \
      testenv::RegisterChildRole(#name, &testenv_child_##name);                          \
  static int testenv_child_##name([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
