#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// The prefix of every service method and event of the store's diagnostics.
inline constexpr std::string_view kInspectorPrefix = "ext.quillet_ce.";

// The service methods, in the order they are registered.
enum class ConnectAction { listBoxes, getBoxFrames, loadValue };
inline constexpr std::array kConnectActions = {
    ConnectAction::listBoxes, ConnectAction::getBoxFrames, ConnectAction::loadValue};

// The events posted to attached tools.
enum class ConnectEvent { boxRegistered, boxUnregistered, boxEvent };

std::string_view nameOf(ConnectAction action);
std::string_view nameOf(ConnectEvent event);
// "ext.quillet_ce." + name.
std::string methodName(ConnectAction action);
std::string eventKind(ConnectEvent event);
// "ConnectAction.listBoxes", "ConnectEvent.boxEvent".
std::string toString(ConnectAction action);
std::string toString(ConnectEvent event);

}  // namespace quillet
