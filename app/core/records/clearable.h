#pragma once

#ifndef Q_MOC_RUN  // moc cannot parse the standard library's concepts header
#include <concepts>
#endif
#include <optional>
#include <utility>

namespace vellicor::records {

// A copy-with argument for a field that may hold none. Default-constructed it means "not
// given" (keep the old value); std::nullopt means "set to none"; a value replaces the field.
//   entry.copyWith({.html = std::nullopt})   // clears the HTML
//   entry.copyWith({.html = QString("<b>")}) // replaces it
template <typename T>
class Clearable {
 public:
  Clearable() = default;
  Clearable(std::nullopt_t) : given_(true) {}  // NOLINT: implicit by design
  Clearable(std::optional<T> value) : given_(true), value_(std::move(value)) {}  // NOLINT
  template <typename U>
  requires std::constructible_from<T, U&&> &&
      (!std::same_as<std::remove_cvref_t<U>, std::optional<T>>)&&(
          !std::same_as<std::remove_cvref_t<U>, Clearable>)Clearable(U&& value)
      : given_(true), value_(T(std::forward<U>(value))) {}  // NOLINT

  bool given() const { return given_; }

  // The given value when given, else current.
  std::optional<T> applyTo(const std::optional<T>& current) const {
    return given_ ? value_ : current;
  }

 private:
  bool given_ = false;
  std::optional<T> value_;
};

}  // namespace vellicor::records
