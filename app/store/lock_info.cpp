/*
 * Reads a lock file's JSON text only for its top-level "isolated" flag. JsonScanner walks the text
 * once with a cursor and checks enough structure to reject text that is not a JSON object.
 * fromJson turns any rejection into a lock that is not isolated.
 */
#include "store/lock_info.h"

#include <optional>

namespace quillet {
namespace {

// A small JSON reader: enough to find one top-level boolean and to reject what is not JSON.
class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : s_(text) {}

  // Returns none for malformed text, true only for "isolated": true, and false when the flag is
  // absent, false or null, including for {}. When the key appears twice, the last one wins.
  std::optional<bool> isolatedFlag() {
    std::optional<bool> flag;
    ws();
    if (!eat('{'))
      return std::nullopt;
    ws();
    if (eat('}'))
      return atEnd() ? std::optional<bool>(false) : std::nullopt;
    for (;;) {
      ws();
      std::string key;
      if (!string(&key))
        return std::nullopt;
      ws();
      if (!eat(':'))
        return std::nullopt;
      ws();
      if (key == "isolated") {
        if (literal("true")) {
          flag = true;
        } else if (literal("false") || literal("null")) {
          flag = false;
        } else {
          return std::nullopt;  // present but not a boolean
        }
      } else if (!value(0)) {
        return std::nullopt;
      }
      ws();
      if (eat('}'))
        break;
      if (!eat(','))
        return std::nullopt;
    }
    // Text after the closing brace makes the whole document invalid.
    if (!atEnd())
      return std::nullopt;
    return flag.value_or(false);
  }

 private:
  bool atEnd() {
    ws();
    return i_ == s_.size();
  }
  void ws() {
    while (i_ < s_.size() &&
           (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) {
      ++i_;
    }
  }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word)
      return false;
    i_ += word.size();
    return true;
  }
  bool string(std::string* out) {
    if (!eat('"'))
      return false;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"')
        return true;
      if (c == '\\') {
        if (i_ >= s_.size())
          return false;
        const char e = s_[i_++];
        if (e == 'u') {
          if (s_.size() - i_ < 4)
            return false;
          i_ += 4;
          if (out)
            *out += '?';
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
          return false;
        if (out)
          *out += e;
        continue;
      }
      // Raw control characters are not allowed inside a string.
      if (static_cast<unsigned char>(c) < 0x20)
        return false;
      if (out)
        *out += c;
    }
    return false;
  }
  // Loose: accepts any run of digits, '.', 'e', 'E', '+' and '-' that does not end in '-', so
  // "1.2.3" passes while "-" alone fails.
  bool number() {
    const size_t start = i_;
    eat('-');
    while (i_ < s_.size() &&
           std::string_view("0123456789.eE+-").find(s_[i_]) != std::string_view::npos) {
      ++i_;
    }
    return i_ > start && s_[i_ - 1] != '-';
  }
  bool value(int depth) {
    // Nesting deeper than 64 levels below the top-level object is rejected rather than recursed
    // into.
    if (depth > 64)
      return false;
    ws();
    if (i_ >= s_.size())
      return false;
    const char c = s_[i_];
    if (c == '"')
      return string(nullptr);
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      ws();
      if (eat(close))
        return true;
      for (;;) {
        if (c == '{') {
          ws();
          if (!string(nullptr))
            return false;
          ws();
          if (!eat(':'))
            return false;
        }
        if (!value(depth + 1))
          return false;
        ws();
        if (eat(close))
          return true;
        if (!eat(','))
          return false;
      }
    }
    if (literal("true") || literal("false") || literal("null"))
      return true;
    return number();
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

LockInfo LockInfo::fromJson(std::string_view text) {
  // Text that does not parse gives a lock that is not isolated.
  return LockInfo{JsonScanner(text).isolatedFlag().value_or(false)};
}

}  // namespace quillet
