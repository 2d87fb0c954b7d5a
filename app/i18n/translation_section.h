#pragma once

#include "i18n/text_keys.h"

#include <QString>

#include <vector>

namespace vellicor::i18n {

class Translations;

// A group of keys of one table, created by the table on the first read of its field and
// kept for the table's lifetime. Takes the texts of its plain and value keys (a contiguous
// range of TextKey) from the table when created; holds no other state.
class TranslationSection {
 public:
  virtual ~TranslationSection() = default;
  TranslationSection(const TranslationSection&) = delete;
  TranslationSection& operator=(const TranslationSection&) = delete;

 protected:
  TranslationSection(const Translations& root, TextKey first, TextKey last);

  // The text of a plain or value key of this section's range.
  QString textOf(TextKey key) const { return texts_[indexOf(key) - indexOf(first_)]; }

 private:
  TextKey first_;
  std::vector<QString> texts_;
};

}  // namespace vellicor::i18n
