// Precompiled for the tests of the plain C++ modules (no Qt): GoogleTest and the standard
// library parts most tests use. Tests still include what they use.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
