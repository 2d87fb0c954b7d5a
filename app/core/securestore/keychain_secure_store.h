#pragma once

#include "core/securestore/secure_store.h"

namespace vellicor::securestore {

// The secure store of the desktop through QtKeychain: the Secret Service (libsecret) on
// Linux, the user's data-protection API on Windows. Never falls back to plain-text storage.
// Every call uses the keychain's default options under the one service name given here.
class KeychainSecureStore final : public SecureStore {
 public:
  explicit KeychainSecureStore(QString service = QStringLiteral("vellicor"));

  QFuture<std::optional<QString>> read(const QString& name) override;
  QFuture<void> write(const QString& name, const QString& value) override;

 private:
  QString service_;
};

}  // namespace vellicor::securestore
