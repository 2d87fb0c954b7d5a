#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The lock file's content: a JSON object with the one key "isolated".
struct LockInfo {
  bool isolated = false;

  std::string toJson() const { return isolated ? R"({"isolated":true})" : R"({"isolated":false})"; }
  // The "isolated" flag of a JSON object; false for a missing or null flag and for any text
  // that is not a JSON object or whose flag is not a boolean.
  static LockInfo fromJson(std::string_view text);
};

}  // namespace quillet
