#pragma once
// CPasswordHash: salted password hashes as the installation stores them (PBKDF2-HMAC-SHA256, hex text).
// Passwords exist only in memory; only salt and hash are written.

#include <QString>

class CPasswordHash {
 public:
  static constexpr int kDefaultIterations = 10000;
  // The hash of `password` with `saltHex`, as lower-case hex; empty when the salt is not hex.
  static QString Compute(const QString& password, const QString& saltHex, int iterations);
  // A new random salt (16 bytes, hex).
  static QString NewSalt();
  // True when the password matches; compares in constant time.
  static bool Verify(const QString& password, const QString& saltHex, const QString& hashHex, int iterations);
};
