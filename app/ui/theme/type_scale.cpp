/*
 * Keeps the fifteen text styles in one constant table whose position equals each TypeRole's
 * underlying value. It is checked at compile time, so finding a role's style is a plain array
 * index.
 */
#include "ui/theme/type_scale.h"

#include <array>

namespace vellicor::theme {
namespace {

using R = TypeRole;

constexpr std::array kScale{
    TextStyleSpec{R::displayLarge, "displayLarge", 57, 64, 400, -0.25},
    TextStyleSpec{R::displayMedium, "displayMedium", 45, 52, 400, 0},
    TextStyleSpec{R::displaySmall, "displaySmall", 36, 44, 400, 0},
    TextStyleSpec{R::headlineLarge, "headlineLarge", 32, 40, 400, 0},
    TextStyleSpec{R::headlineMedium, "headlineMedium", 28, 36, 400, 0},
    TextStyleSpec{R::headlineSmall, "headlineSmall", 24, 32, 400, 0},
    TextStyleSpec{R::titleLarge, "titleLarge", 22, 28, 400, 0},
    TextStyleSpec{R::titleMedium, "titleMedium", 16, 24, 500, 0.15},
    TextStyleSpec{R::titleSmall, "titleSmall", 14, 20, 500, 0.1},
    TextStyleSpec{R::bodyLarge, "bodyLarge", 16, 24, 400, 0.5},
    TextStyleSpec{R::bodyMedium, "bodyMedium", 14, 20, 400, 0.25},
    TextStyleSpec{R::bodySmall, "bodySmall", 12, 16, 400, 0.4},
    TextStyleSpec{R::labelLarge, "labelLarge", 14, 20, 500, 0.1},
    TextStyleSpec{R::labelMedium, "labelMedium", 12, 16, 500, 0.5},
    TextStyleSpec{R::labelSmall, "labelSmall", 11, 16, 500, 0.5},
};

// Fails on any entry whose role differs from its position, such as a swapped bodyLarge and
// bodyMedium; the size check then rejects a table that stops short of labelSmall.
constexpr bool inRoleOrder() {
  for (std::size_t i = 0; i < kScale.size(); ++i) {
    if (static_cast<std::size_t>(kScale[i].role) != i) {
      return false;
    }
  }
  return kScale.size() == static_cast<std::size_t>(R::labelSmall) + 1;
}
static_assert(inRoleOrder());

}  // namespace

std::span<const TextStyleSpec> typeScale() {
  return kScale;
}

// role must be one of the listed enumerators, because the index is not range-checked.
const TextStyleSpec& textStyle(TypeRole role) {
  return kScale[static_cast<std::size_t>(role)];
}

}  // namespace vellicor::theme
