#pragma once

#include <memory>

namespace quillet {

class Box;

// Told by the engine about each box it opens and each box that leaves it (closeBox or
// deleteFromDisk). Called on the engine's thread, after the engine's own map has changed;
// an implementation must not throw.
class BoxRegistrationListener {
 public:
  virtual ~BoxRegistrationListener() = default;
  virtual void notifyBoxRegistered(const std::shared_ptr<Box>& box) = 0;
  virtual void notifyBoxUnregistered(const Box& box) = 0;
};

}  // namespace quillet
