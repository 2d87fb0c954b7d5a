/*
 * Finds the key whose asset path equals the given one by scanning kTextKeys, or returns none.
 */
#include "i18n/text_keys.h"

namespace vellicor::i18n {

std::optional<TextKey> textKeyForPath(std::string_view path) {
  for (const TextKeyInfo& info : kTextKeys) {
    if (info.path == path) {
      return info.key;
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::i18n
