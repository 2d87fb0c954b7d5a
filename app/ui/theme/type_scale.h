#pragma once

#include <span>
#include <string_view>

namespace vellicor::theme {

// The Material 3 type scale. Sizes, line heights and letter spacing in logical pixels.
enum class TypeRole {
  displayLarge,
  displayMedium,
  displaySmall,
  headlineLarge,
  headlineMedium,
  headlineSmall,
  titleLarge,
  titleMedium,
  titleSmall,
  bodyLarge,
  bodyMedium,
  bodySmall,
  labelLarge,
  labelMedium,
  labelSmall,
};

struct TextStyleSpec {
  TypeRole role;
  std::string_view name;  // the role's name, e.g. "bodySmall"
  double size;
  double lineHeight;
  int weight;  // 400 regular, 500 medium
  double letterSpacing;
};

// All fifteen styles in TypeRole order.
std::span<const TextStyleSpec> typeScale();
const TextStyleSpec& textStyle(TypeRole role);

}  // namespace vellicor::theme
