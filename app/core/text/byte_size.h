#pragma once

#include <QString>

#include <cstdint>

namespace vellicor::text {

// A byte count as the window shows it: "1023 B", "2 KB" (whole kilobytes, rounded half up),
// "1.5 MB" and "1.0 GB" (one decimal, rounded half up). Counts below 1024, negative ones
// included, print as the plain number followed by " B".
QString formatByteSize(std::int64_t bytes);

}  // namespace vellicor::text
