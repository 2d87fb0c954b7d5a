/*
 * Gives each ConnectAction and ConnectEvent its wire name, and builds the full method and event
 * names by prepending kInspectorPrefix. The same names with an enum prefix serve as readable text.
 */
#include "store/inspector/connect_action.h"

namespace quillet {

std::string_view nameOf(ConnectAction action) {
  switch (action) {
    case ConnectAction::listBoxes:
      return "listBoxes";
    case ConnectAction::getBoxFrames:
      return "getBoxFrames";
    case ConnectAction::loadValue:
      return "loadValue";
  }
  // A value outside the enum yields an empty name, so methodName and eventKind would return the
  // bare prefix.
  return {};
}

std::string_view nameOf(ConnectEvent event) {
  switch (event) {
    case ConnectEvent::boxRegistered:
      return "boxRegistered";
    case ConnectEvent::boxUnregistered:
      return "boxUnregistered";
    case ConnectEvent::boxEvent:
      return "boxEvent";
  }
  return {};
}

std::string methodName(ConnectAction action) {
  return std::string(kInspectorPrefix) + std::string(nameOf(action));
}

std::string eventKind(ConnectEvent event) {
  return std::string(kInspectorPrefix) + std::string(nameOf(event));
}

std::string toString(ConnectAction action) {
  return "ConnectAction." + std::string(nameOf(action));
}

std::string toString(ConnectEvent event) {
  return "ConnectEvent." + std::string(nameOf(event));
}

}  // namespace quillet
