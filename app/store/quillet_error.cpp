/*
 * Gives each error kind its toString prefix before the message. The base keeps its own copy of the
 * message for message() and passes another to std::runtime_error, so what() carries the same text
 * without the prefix.
 */
#include "store/quillet_error.h"

namespace quillet {

QuilletError::QuilletError(std::string message)
    : std::runtime_error(message), message_(std::move(message)) {}

std::string QuilletError::toString() const {
  return "QuilletError: " + message_;
}
std::string RangeError::toString() const {
  return "RangeError: " + message();
}
std::string FormatError::toString() const {
  return "FormatError: " + message();
}
std::string ArgumentError::toString() const {
  return "ArgumentError: " + message();
}
std::string TypeError::toString() const {
  return "TypeError: " + message();
}

FileSystemError::FileSystemError(std::string message, int code)
    : QuilletError(std::move(message)), code_(code) {}

std::string FileSystemError::toString() const {
  return "FileSystemError: " + message();
}

}  // namespace quillet
