#pragma once

#include <QFuture>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vellicor::securestore {

// The secure store could not be used. The message comes from the store and never holds the
// secret that was read or written.
class SecureStoreError : public std::runtime_error {
 public:
  explicit SecureStoreError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The user's store for secrets, one text per entry name. Both operations complete on the UI
// thread's event loop; they fail with SecureStoreError when the store cannot be used.
class SecureStore {
 public:
  virtual ~SecureStore() = default;

  // The stored text, or none when the entry does not exist.
  virtual QFuture<std::optional<QString>> read(const QString& name) = 0;
  // Stores the text so that a later read returns it.
  virtual QFuture<void> write(const QString& name, const QString& value) = 0;
};

}  // namespace vellicor::securestore
