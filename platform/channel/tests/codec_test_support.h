#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vellicor::channel::testing {

// Bytes from a hex text; spaces are ignored ("07 02 68 69").
inline std::vector<std::uint8_t> hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c != ' ') {
      digits += c;
    }
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Hex text of bytes, one space between bytes, for readable failure messages.
inline std::string hexOf(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02x", bytes[i]);
    text += (i == 0 ? "" : " ");
    text += buffer;
  }
  return text;
}

// Hex of a text's UTF-8 bytes.
inline std::string hexText(const std::string& text) {
  return hexOf(std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace vellicor::channel::testing
