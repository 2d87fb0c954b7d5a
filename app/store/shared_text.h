#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// The bytes of a string value, immutable: either a string of its own or a slice of a larger
// buffer that it shares with other values and keeps alive: the buffer of a box file's bytes read
// at opening, in which an encrypted box's values are decrypted in place (file_backend.h,
// in_place_decryption.h). The buffer is freed with the last value (or other holder) that shares
// it, whatever was closed before: a value read from a box stays valid after the box is closed,
// and keeps the whole buffer in memory until then. Copies share the bytes (the count of holders
// is atomic); any thread may read them.
class SharedText {
 public:
  SharedText() = default;
  // Takes the string's bytes (one allocation for the string, as a shared std::string would).
  explicit SharedText(std::string text);
  // Borrows text, which lies inside the buffer that owner keeps alive.
  SharedText(const std::shared_ptr<const void>& owner, std::string_view text)
      : data_(owner, text.data()), size_(text.size()) {}

  std::string_view view() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }

 private:
  // Points at the first byte and shares the ownership of whatever holds it.
  std::shared_ptr<const char> data_;
  size_t size_ = 0;
};

inline SharedText::SharedText(std::string text) {
  if (text.empty())
    return;
  auto own = std::make_shared<const std::string>(std::move(text));
  size_ = own->size();
  data_ = std::shared_ptr<const char>(own, own->data());
}

}  // namespace quillet
