/*
 * Checks that only the exact arguments "/startup" and "-startup" keep the pop-up hidden. Other
 * spellings, cases, suffixes, trailing spaces or the bare word leave it shown.
 */
#include "core/startup/arguments.h"

#include <gtest/gtest.h>

namespace vellicor::startup {
namespace {

TEST(ShowWindowOnStart, FromArguments) {
  struct Case {
    QStringList args;
    bool expected;
  } cases[] = {
      {{}, true},
      {{"/startup"}, false},
      {{"-startup"}, false},
      {{"-v", "/startup"}, false},
      {{"--startup"}, true},
      {{"/STARTUP"}, true},
      {{"-Startup"}, true},
      {{"/startup=1"}, true},
      {{"/startup "}, true},
      {{"startup"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showWindowOnStartForArguments(c.args), c.expected) << c.args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace vellicor::startup
