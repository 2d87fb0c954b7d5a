/*
 * Defines the order of box keys and the limits that a key must satisfy before it is stored.
 * storableKey replaces ill-formed UTF-8 in a string key and then applies checkKey's range and
 * length rules.
 */
#include "store/key_order.h"

#include "store/quillet_error.h"
#include "store/utf8.h"

namespace quillet {

// Every integer key sorts before every string key.
int compareKeys(const Key& a, const Key& b) {
  if (a.isInt()) {
    if (!b.isInt())
      return -1;
    return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
  }
  if (b.isInt())
    return 1;
  // UTF-16 code-unit order differs from UTF-8 byte order for characters above U+FFFF compared with
  // U+E000 to U+FFFF.
  return utf8::compareUtf16(a.asString(), b.asString());
}

void checkKey(const Key& key) {
  if (key.isInt()) {
    // 0xFFFFFFFF is 4,294,967,295.
    if (key.asInt() < 0 || key.asInt() > 0xFFFFFFFFLL) {
      throw QuilletError("Integer keys need to be in the range 0 - 0xFFFFFFFF, got " +
                         std::to_string(key.asInt()) + ".");
    }
  } else if (key.asString().size() > 255) {
    // The limit counts UTF-8 bytes, not characters.
    throw QuilletError("String keys need to be at most 255 UTF-8 bytes long, got " +
                       std::to_string(key.asString().size()) + ".");
  }
}

Key storableKey(const Key& key) {
  if (key.isString() && !utf8::isValid(key.asString())) {
    // Replacement characters can make the key longer, so the length check runs on the cleaned key,
    // not the original.
    Key clean(utf8::sanitized(key.asString()));
    checkKey(clean);
    return clean;
  }
  checkKey(key);
  return key;
}

}  // namespace quillet
