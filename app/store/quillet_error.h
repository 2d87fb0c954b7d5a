#pragma once

#include <stdexcept>
#include <string>

namespace quillet {

// The store's error. Every failure the store raises is a QuilletError or one of the kinds
// below, so callers can catch QuilletError alone. message() is the exact text; toString()
// prefixes the kind ("QuilletError: ", "RangeError: ", ...).
class QuilletError : public std::runtime_error {
 public:
  explicit QuilletError(std::string message);
  const std::string& message() const { return message_; }
  virtual std::string toString() const;

 private:
  std::string message_;
};

// A read past the readable window, or a number outside its allowed range.
class RangeError : public QuilletError {
 public:
  using QuilletError::QuilletError;
  std::string toString() const override;
};

// Bytes that do not decode (malformed UTF-8, an unparsable number).
class FormatError : public QuilletError {
 public:
  using QuilletError::QuilletError;
  std::string toString() const override;
};

// A bad argument (a wrong key size, a bad pad block).
class ArgumentError : public QuilletError {
 public:
  using QuilletError::QuilletError;
  std::string toString() const override;
};

// A value of another kind than the one asked for.
class TypeError : public QuilletError {
 public:
  using QuilletError::QuilletError;
  std::string toString() const override;
};

// A failed file system call; message names the call, the path and the system's reason.
class FileSystemError : public QuilletError {
 public:
  FileSystemError(std::string message, int code = 0);
  int code() const { return code_; }
  std::string toString() const override;

 private:
  int code_;
};

// The box's lock is held by another process.
class BoxLockedError : public FileSystemError {
 public:
  using FileSystemError::FileSystemError;
};

// A write to a box that was opened read-only (StorageEngine::openBox with readOnly).
class ReadOnlyBoxError : public QuilletError {
 public:
  using QuilletError::QuilletError;
};

// An encrypted box whose first frame does not verify under the given key. The box file is
// left untouched so that the right key can still read it.
class KeyMismatchError : public QuilletError {
 public:
  using QuilletError::QuilletError;
};

}  // namespace quillet
