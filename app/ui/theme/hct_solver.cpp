#include "ui/theme/hct_solver.h"

#include "ui/theme/color_math.h"
#include "ui/theme/viewing_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The solver works in linear sRGB (0..100) and in the "scaled discount" space: CAM16 cone
// responses after the degree-of-adaptation factors and the luminance-level scaling, right
// before the nonlinear compression. A linear map joins the two, so a fixed tone (a fixed Y)
// is a plane through the RGB cube and a fixed hue is a curve on it.
//
// 1. Exact answer: iterate on J with Newton steps on Y(J) for the asked hue and chroma; accept
//    it when the colour lies inside the cube.
// 2. Otherwise the asked chroma is out of gamut: find where the hue meets the edge of the
//    tone's plane inside the cube, bisecting between the critical planes at which an 8-bit
//    channel changes, and return that colour.

namespace vellicor::theme {
namespace {

using Matrix = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;
constexpr Vec3 kYFromLinrgb{0.2126, 0.7152, 0.0722};

Vec3 multiply(const Matrix& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Matrix inverse(const Matrix& m) {
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  return Matrix{Vec3{c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
                     (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
                Vec3{c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
                     (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
                Vec3{c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
                     (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det}};
}

struct Tables {
  Matrix scaledDiscountFromLinrgb;
  Matrix linrgbFromScaledDiscount;
  // criticalPlanes[i]: the linear value at which the 8-bit channel turns from i to i + 1.
  std::array<double, 255> criticalPlanes;
};

const Tables& tables() {
  static const Tables t = [] {
    const ViewingConditions& vc = ViewingConditions::standard();
    Tables result{};
    for (int column = 0; column < 3; ++column) {
      Vec3 unit{};
      unit[column] = 1.0;
      const Vec3 xyz = xyzFromLinrgb(unit);
      for (int row = 0; row < 3; ++row) {
        const double cone = kM16[row][0] * xyz[0] + kM16[row][1] * xyz[1] + kM16[row][2] * xyz[2];
        result.scaledDiscountFromLinrgb[row][column] = cone * vc.rgbD[row] * vc.fl / 100.0;
      }
    }
    result.linrgbFromScaledDiscount = inverse(result.scaledDiscountFromLinrgb);
    for (int i = 0; i < 255; ++i) {
      const double encoded = (i + 0.5) / 255.0;
      result.criticalPlanes[i] =
          100.0 *
          (encoded <= 0.040449936 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4));
    }
    return result;
  }();
  return t;
}

double signum(double x) {
  return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

double sanitizeRadians(double angle) {
  return std::fmod(angle + kPi * 8.0, kPi * 2.0);
}

double chromaticAdaptation(double component) {
  const double af = std::pow(std::abs(component), 0.42);
  return signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted) {
  const double adaptedAbs = std::abs(adapted);
  const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
  return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue (radians, -π..π) of a linear RGB colour.
double hueOf(const Vec3& linrgb) {
  const Vec3 scaled = multiply(tables().scaledDiscountFromLinrgb, linrgb);
  const double rA = chromaticAdaptation(scaled[0]);
  const double gA = chromaticAdaptation(scaled[1]);
  const double bA = chromaticAdaptation(scaled[2]);
  const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c) {
  return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// Where the segment from source to target crosses coordinate on the given axis.
Vec3 setCoordinate(const Vec3& source, double coordinate, const Vec3& target, int axis) {
  const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
  return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
          source[2] + (target[2] - source[2]) * t};
}

bool isBounded(double x) {
  return 0.0 <= x && x <= 100.0;
}

// The n-th (0..11) intersection of the plane of luminance y with an edge of the RGB cube, or
// {-1, -1, -1} when that edge does not meet the plane.
Vec3 nthVertex(double y, int n) {
  const double kR = kYFromLinrgb[0], kG = kYFromLinrgb[1], kB = kYFromLinrgb[2];
  const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
  const double coordB = n % 2 == 0 ? 0.0 : 100.0;
  if (n < 4) {
    const double r = (y - coordA * kG - coordB * kB) / kR;
    return isBounded(r) ? Vec3{r, coordA, coordB} : Vec3{-1.0, -1.0, -1.0};
  }
  if (n < 8) {
    const double g = (y - coordB * kR - coordA * kB) / kG;
    return isBounded(g) ? Vec3{coordB, g, coordA} : Vec3{-1.0, -1.0, -1.0};
  }
  const double b = (y - coordA * kR - coordB * kG) / kB;
  return isBounded(b) ? Vec3{coordA, coordB, b} : Vec3{-1.0, -1.0, -1.0};
}

// The two neighbouring vertices of the plane's polygon whose hues enclose targetHue.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue) {
  Vec3 left{-1.0, -1.0, -1.0};
  Vec3 right = left;
  double leftHue = 0.0;
  double rightHue = 0.0;
  bool initialized = false;
  bool uncut = true;
  for (int n = 0; n < 12; ++n) {
    const Vec3 mid = nthVertex(y, n);
    if (mid[0] < 0.0) {
      continue;
    }
    const double midHue = hueOf(mid);
    if (!initialized) {
      left = right = mid;
      leftHue = rightHue = midHue;
      initialized = true;
      continue;
    }
    if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
      uncut = false;
      if (areInCyclicOrder(leftHue, targetHue, midHue)) {
        right = mid;
        rightHue = midHue;
      } else {
        left = mid;
        leftHue = midHue;
      }
    }
  }
  return {left, right};
}

int criticalPlaneBelow(double x) {
  return static_cast<int>(std::floor(x - 0.5));
}
int criticalPlaneAbove(double x) {
  return static_cast<int>(std::ceil(x - 0.5));
}

Vec3 bisectToLimit(double y, double targetHue) {
  auto [left, right] = bisectToSegment(y, targetHue);
  double leftHue = hueOf(left);
  for (int axis = 0; axis < 3; ++axis) {
    if (left[axis] == right[axis]) {
      continue;
    }
    int lPlane;
    int rPlane;
    if (left[axis] < right[axis]) {
      lPlane = criticalPlaneBelow(trueDelinearized(left[axis]));
      rPlane = criticalPlaneAbove(trueDelinearized(right[axis]));
    } else {
      lPlane = criticalPlaneAbove(trueDelinearized(left[axis]));
      rPlane = criticalPlaneBelow(trueDelinearized(right[axis]));
    }
    for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
      const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
      const Vec3 mid =
          setCoordinate(left, tables().criticalPlanes[std::clamp(mPlane, 0, 254)], right, axis);
      const double midHue = hueOf(mid);
      if (areInCyclicOrder(leftHue, targetHue, midHue)) {
        right = mid;
        rPlane = mPlane;
      } else {
        left = mid;
        leftHue = midHue;
        lPlane = mPlane;
      }
    }
  }
  return {(left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0, (left[2] + right[2]) / 2.0};
}

// The in-gamut colour of this hue, chroma and luminance, or 0 when there is none.
Argb findResultByJ(double hueRadians, double chroma, double y) {
  const ViewingConditions& vc = ViewingConditions::standard();
  const Tables& t = tables();
  double j = std::sqrt(y) * 11.0;  // a good first guess of J for this Y
  const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
  const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
  const double hSin = std::sin(hueRadians);
  const double hCos = std::cos(hueRadians);
  for (int round = 0; round < 5; ++round) {
    const double jNormalized = j / 100.0;
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(jNormalized);
    const double tValue = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
    const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
    const double p2 = ac / vc.nbb;
    const double gamma =
        23.0 * (p2 + 0.305) * tValue / (23.0 * p1 + 11.0 * tValue * hCos + 108.0 * tValue * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    const Vec3 scaled{inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                      inverseChromaticAdaptation(bA)};
    const Vec3 linrgb = multiply(t.linrgbFromScaledDiscount, scaled);
    // Written so that NaN fails every check.
    if (!(linrgb[0] >= 0.0 && linrgb[1] >= 0.0 && linrgb[2] >= 0.0)) {
      return 0;
    }
    const double fnj =
        kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1] + kYFromLinrgb[2] * linrgb[2];
    if (!(fnj > 0.0)) {
      return 0;
    }
    if (round == 4 || std::abs(fnj - y) < 0.002) {
      if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) {
        return 0;
      }
      return argbFromLinrgb(linrgb);
    }
    // Newton step on J, using Y ∝ J² near the answer.
    j = j - (fnj - y) * j / (2.0 * fnj);
  }
  return 0;
}

}  // namespace

Argb solveHct(double hue, double chroma, double tone) {
  if (!std::isfinite(hue)) {
    hue = 0.0;
  }
  if (std::isnan(chroma)) {
    chroma = 0.0;
  }
  if (std::isnan(tone)) {
    tone = 0.0;
  }
  chroma = std::clamp(chroma, 0.0, 1000.0);  // far above any sRGB chroma
  tone = std::clamp(tone, 0.0, 100.0);
  if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
    return argbFromLstar(tone);
  }
  const double hueRadians = sanitizeDegrees(hue) / 180.0 * kPi;
  const double y = yFromLstar(tone);
  if (const Argb exact = findResultByJ(hueRadians, chroma, y); exact != 0) {
    return exact;
  }
  return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

}  // namespace vellicor::theme
