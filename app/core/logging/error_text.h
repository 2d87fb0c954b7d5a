#pragma once

#include <QString>

#include <exception>

namespace vellicor::logging {

// The text of a caught error for a log line: what() of a std::exception, a thrown QString
// as it is, else "unknown error".
QString errorText(const std::exception_ptr& error);

}  // namespace vellicor::logging
