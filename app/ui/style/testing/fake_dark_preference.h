#pragma once

#include "ui/style/dark_preference.h"

namespace vellicor::style::testing {

// A desktop preference the test sets; set() emits changed() when the value differs.
class FakeDarkPreference : public DarkPreference {
 public:
  explicit FakeDarkPreference(bool dark = false) : dark_(dark) {}

  bool prefersDark() const override { return dark_; }

  void set(bool dark) {
    if (dark_ == dark) {
      return;
    }
    dark_ = dark;
    emit changed();
  }

 private:
  bool dark_;
};

}  // namespace vellicor::style::testing
