#pragma once

#include <stdexcept>
#include <string>

namespace vellicor::records {

// Thrown by the fromMap functions when a map lacks a required field or holds a value of the
// wrong kind. The message names the record and the field, e.g. "ClipboardEntry.id: missing".
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vellicor::records
