// Cost of the colour scheme computed on every theme change, with its building blocks.

#include "ui/theme/cam16.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/hct_solver.h"

#include <benchmark/benchmark.h>

#include <array>

namespace vellicor::theme {
namespace {

constexpr std::array<Argb, 3> kSeeds{0xFF6750A4, 0xFF607D8B, 0xFF007AFF};

// One colour's appearance: the forward CAM16 transform, the unit every solver step repeats.
void BM_Cam16FromArgb(benchmark::State& state) {
  Argb argb = 0xFF6750A4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Cam16::fromArgb(argb));
    argb = (argb + 0x010305) | 0xFF000000u;
  }
}
BENCHMARK(BM_Cam16FromArgb);

// A tone whose chroma sRGB can reach: answered by the Newton iteration on J.
void BM_SolveHctInGamut(benchmark::State& state) {
  double tone = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solveHct(282.0, 16.0, 20.0 + tone));
    tone = tone >= 60 ? 0 : tone + 1;
  }
}
BENCHMARK(BM_SolveHctInGamut);

// A chroma beyond sRGB: answered by bisecting along the gamut's edge.
void BM_SolveHctOutOfGamut(benchmark::State& state) {
  double tone = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solveHct(282.0, 150.0, 20.0 + tone));
    tone = tone >= 60 ? 0 : tone + 1;
  }
}
BENCHMARK(BM_SolveHctOutOfGamut);

void BM_SchemeOneBrightness(benchmark::State& state) {
  const SchemePalettes palettes = SchemePalettes::fromKeys(KeyColors::forApp(kSeeds[0]));
  for (auto _ : state) {
    benchmark::DoNotOptimize(colorScheme(palettes, Brightness::light));
  }
}
BENCHMARK(BM_SchemeOneBrightness)->Unit(benchmark::kMicrosecond);

// What a theme change costs: palettes from the seed and both brightnesses.
void BM_ThemeSchemesForSeed(benchmark::State& state) {
  const Argb seed = kSeeds[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    benchmark::DoNotOptimize(themeSchemesForSeed(seed));
  }
}
BENCHMARK(BM_ThemeSchemesForSeed)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellicor::theme
