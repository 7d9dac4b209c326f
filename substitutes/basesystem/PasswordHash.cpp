/*
 * Derives password hashes with OpenSSL and checks passwords by computing the hash again from the
 * stored salt and iteration count.
 */
#include "substitutes/basesystem/PasswordHash.h"

#include "platform/text/String.h"

#include <QByteArray>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

QString CPasswordHash::Compute(const QString& password, const QString& saltHex, int iterations) {
  const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1());
  if (salt.isEmpty() || iterations < 1) return QString();
  QByteArray pw = password.toUtf8();
  // 32 bytes become 64 hex characters, the length Verify expects of a stored hash.
  unsigned char out[32];
  const int derived = PKCS5_PBKDF2_HMAC(pw.constData(), pw.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                                        salt.size(), iterations, EVP_sha256(), sizeof out, out);
  platform::text::SecureWipe(pw);
  if (derived != 1) return QString();
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

QString CPasswordHash::NewSalt() {
  unsigned char salt[16];
  // If the random source fails the salt is empty, and Compute refuses an empty salt.
  if (RAND_bytes(salt, sizeof salt) != 1) return QString();
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(salt), sizeof salt).toHex());
}

bool CPasswordHash::Verify(const QString& password, const QString& saltHex, const QString& hashHex,
                           int iterations) {
  const QByteArray computed = Compute(password, saltHex, iterations).toLatin1();
  const QByteArray stored = hashHex.toLower().toLatin1();
  // Compute reports failure as an empty text; without this test it would match an empty stored
  // hash. Equal sizes also keep the comparison within both buffers.
  if (computed.isEmpty() || computed.size() != stored.size()) return false;
  return CRYPTO_memcmp(computed.constData(), stored.constData(), computed.size()) == 0;
}
