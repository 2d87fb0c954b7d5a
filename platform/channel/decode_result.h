#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vellicor::channel {

// Either a decoded T or the reason why the bytes could not be decoded.
template <class T>
class DecodeResult {
 public:
  static DecodeResult ok(T value) {
    DecodeResult result;
    result.value_ = std::move(value);
    return result;
  }
  static DecodeResult failure(std::string error) {
    DecodeResult result;
    result.error_ = std::move(error);
    return result;
  }

  explicit operator bool() const { return value_.has_value(); }
  bool ok() const { return value_.has_value(); }
  // Precondition: ok().
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  // Empty when ok().
  const std::string& error() const { return error_; }

 private:
  DecodeResult() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace vellicor::channel
