// Passwords do not outlive their use: after a login through the communication object, a login through the
// login manager (a wrong password and the right one) and a password change, no copy of any of the passwords
// is left in the process's heap (in UTF-16 or UTF-8), live or freed. Each buffer that held one was
// overwritten before it went back to the heap.

#include "BaseSystemTestSupport.h"

#include "platform/text/String.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using bstest::Call;

namespace {

// How many times `pattern` stands in the anonymous writable mappings of the process (the heap and the
// memory malloc maps itself), not counting the main thread's stack, where the test keeps the texts it looks
// for. It allocates nothing itself: an allocation could reuse, and so hide, a freed copy.
int CopiesInHeap(const char* pattern, size_t length) {
  static char maps[1 << 20];
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  size_t used = 0;
  for (ssize_t n; (n = ::read(fd, maps + used, sizeof maps - 1 - used)) > 0;) used += static_cast<size_t>(n);
  ::close(fd);
  maps[used] = 0;
  int found = 0;
  for (char* line = maps; *line;) {
    char* next = std::strchr(line, '\n');
    if (next) *next = 0;
    unsigned long begin = 0, end = 0;
    char permissions[8] = {}, path[256] = {};
    const int fields = std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %255s", &begin, &end, permissions, path);
    const bool anonymous = fields == 3 || (fields == 4 && std::strcmp(path, "[heap]") == 0);
    if (fields >= 3 && permissions[0] == 'r' && permissions[1] == 'w' && anonymous) {
      const char* at = reinterpret_cast<const char*>(begin);
      size_t left = end - begin;
      while (const void* hit = ::memmem(at, left, pattern, length)) {
        ++found;
        const char* after = static_cast<const char*>(hit) + 1;
        left -= static_cast<size_t>(after - at);
        at = after;
      }
    }
    if (!next) break;
    line = next + 1;
  }
  return found;
}

// The password as the UTF-16 and UTF-8 bytes to look for, kept on this thread's stack.
struct Secret {
  char16_t wide[32] = {};
  char narrow[32] = {};
  size_t length = 0;
  explicit Secret(const char* text) {
    length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
      wide[i] = static_cast<char16_t>(text[i]);
      narrow[i] = text[i];
    }
  }
  // The text's tail: the allocator may have written its own data over the head of a freed copy.
  int Copies() const {
    const size_t tail = length / 2;
    return CopiesInHeap(reinterpret_cast<const char*>(wide + length - tail), tail * sizeof(char16_t)) +
           CopiesInHeap(narrow + length - tail, tail);
  }
};

// Adds a user with this password to the installation; the hash is made from a text that is wiped after.
void AddUser(const QString& folder, const char* name, const Secret& secret) {
  QString password = QString::fromUtf16(secret.wide, static_cast<qsizetype>(secret.length));
  const QString section = bstest::UserSection(name, password, "roles = OPERATOR\nlevels.DEMO = GENERAL:1");
  platform::text::SecureWipe(password);
  QFile users(folder + "/users.cfg");
  ASSERT_TRUE(users.open(QIODevice::Append));
  users.write(section.toUtf8());
}

// The search finds a copy where there is one, and the wipe removes exactly the copies it may.
TEST(BaseSystemPasswordWipe, TheSearchFindsCopiesAndTheWipeRemovesThem) {
  const Secret secret("Vn8%Gorilla-Ks55");
  QString held = QString::fromUtf16(secret.wide, static_cast<qsizetype>(secret.length));
  EXPECT_EQ(secret.Copies(), 1);
  QString shared = held;
  platform::text::SecureWipe(held);
  EXPECT_EQ(shared.size(), static_cast<qsizetype>(secret.length)) << "a text shared with another holder is only let go";
  EXPECT_EQ(secret.Copies(), 1);
  platform::text::SecureWipe(shared);
  EXPECT_EQ(secret.Copies(), 0) << "the last holder overwrites it";
  BSTR text = SysAllocString(secret.wide);
  EXPECT_EQ(secret.Copies(), 1);
  SysFreeString(text);
  EXPECT_EQ(secret.Copies(), 0);
}

TEST(BaseSystemPasswordWipe, NoPasswordIsLeftInTheHeapAfterLoginsAndAChange) {
  // Built from pieces on the stack, so that the only copies are the ones the calls make.
  const Secret first("Zq7#Hebra-Mx41");
  const Secret second("Wk2!Ploven-Rt93");
  const Secret wrong("Jd5$Quarto-Lb27");
  const QString folder = bstest::MakeInstallation();
  AddUser(folder, "WIPEUSER", first);
  basesys::SetInstallationFolder(folder);
  // Looked at after every step: a freed copy is soon overwritten by a later allocation of its size.
  const auto expectNone = [&](const char* step) {
    EXPECT_EQ(first.Copies(), 0) << "the first password, " << step;
    EXPECT_EQ(second.Copies(), 0) << "the new password, " << step;
    EXPECT_EQ(wrong.Copies(), 0) << "the wrong password, " << step;
  };
  expectNone("after the set-up");
  {
    COleDispatchDriver comm;
    ASSERT_TRUE(comm.CreateDispatch(basesys::CommunicationClsid()));
    LONG detail = 0;
    ASSERT_EQ(S_OK, Call(comm, basesys::comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"WIPEUSER",
                         first.wide, u"DEMO", &detail));
    expectNone("after the login of the session");
    COleDispatchDriver lm;
    ASSERT_TRUE(lm.CreateDispatch(basesys::LoginManagerClsid()));
    ASSERT_EQ(S_OK, Call(lm, 1, VTS_DISPATCH, static_cast<IDispatch*>(comm)));
    ASSERT_EQ(S_OK, Call(lm, basesys::login::kConnect, VTS_NONE));
    Call(lm, basesys::login::kSetApplication, VTS_BSTR, u"DEMO");
    Call(lm, basesys::login::kSetUserName, VTS_BSTR, u"WIPEUSER");
    Call(lm, basesys::login::kSetPassword, VTS_BSTR, wrong.wide);
    BSTR out = nullptr;
    EXPECT_NE(S_OK, Call(lm, basesys::login::kLogin, VTS_PBSTR, &out));
    expectNone("after a wrong password at the login manager");
    Call(lm, basesys::login::kSetPassword, VTS_BSTR, first.wide);
    EXPECT_EQ(S_OK, Call(lm, basesys::login::kLogin, VTS_PBSTR, &out));
    SysFreeString(out);
    expectNone("after the login at the login manager");
    LONG status = -1;
    EXPECT_EQ(S_OK, Call(comm, basesys::comm::kChangePassword, VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"",
                         u"WIPEUSER", first.wide, second.wide, &status));
    EXPECT_EQ(0, status);
    expectNone("after the change");
    Call(lm, basesys::login::kSetPassword, VTS_BSTR, second.wide);
    Call(lm, basesys::login::kClose, VTS_NONE);
    expectNone("after a password set and the login manager closed");
  }
  expectNone("after the servers are gone");
}

}  // namespace
