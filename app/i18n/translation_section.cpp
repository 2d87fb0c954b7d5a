/*
 * Copies the resolved texts of an inclusive key range out of the table at construction. Counted
 * keys get an empty string, so the vector's indices stay aligned with TextKey order.
 */
#include "i18n/translation_section.h"

#include "i18n/translations.h"

#include <cassert>

namespace vellicor::i18n {

TranslationSection::TranslationSection(const Translations& root, TextKey first, TextKey last)
    : first_(first) {
  assert(indexOf(first) <= indexOf(last));
  texts_.reserve(indexOf(last) - indexOf(first) + 1);
  for (std::size_t i = indexOf(first); i <= indexOf(last); ++i) {
    const auto key = static_cast<TextKey>(i);
    texts_.push_back(keyInfo(key).kind == TextKind::counted ? QString() : root.resolveText(key));
  }
}

}  // namespace vellicor::i18n
