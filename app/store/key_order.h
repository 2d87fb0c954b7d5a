#pragma once

#include "store/value.h"

namespace quillet {

// The order of box keys: integers ascending, then strings in UTF-16 code-unit order.
int compareKeys(const Key& a, const Key& b);

struct KeyCompare {
  int operator()(const Key& a, const Key& b) const {
    if (a.isInt() && b.isInt())
      return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
    return compareKeys(a, b);
  }
};

struct KeyLess {
  bool operator()(const Key& a, const Key& b) const { return compareKeys(a, b) < 0; }
};

// The key as it is stored: a string key with ill-formed UTF-8 gets U+FFFD in place of the bad
// bytes. Throws QuilletError for keys the format cannot hold: an integer outside 0 to
// 4,294,967,295 or a string of more than 255 UTF-8 bytes.
Key storableKey(const Key& key);

// Throws the same errors as storableKey for a key that is already well-formed.
void checkKey(const Key& key);

}  // namespace quillet
