#pragma once

#include "platform/channel/method_channel.h"
#include "runner/common/edge_monitor.h"
#include "runner/common/native_services.h"

namespace vellicor::runner {

// The method-call handler of "vellicor/windows": copyImage, centerWindow, getDwmBounds,
// isDarkTaskbar, isNotificationsEnabled, getFrontAppName, moveWindowNA, isHighContrast,
// setDmwBorderColor, simulatePaste, showActivate, setFrameChanged, startEdgeMonitor and
// stopEdgeMonitor. Answers every call exactly once and synchronously; an unknown method is
// answered "not implemented". A failed service answers false, 0 or the empty text, never an
// error; so does a required argument that is missing or of another kind. UI thread only.
void handleWindowsChannelCall(const channel::MethodCall& call, channel::MethodResult result,
                              NativeServices& services, EdgeMonitor& edgeMonitor);

// Installs handleWindowsChannelCall on `channel`; services and monitor must outlive it.
void installWindowsChannelHandler(channel::MethodChannel& channel, NativeServices& services,
                                  EdgeMonitor& edgeMonitor);

// getDwmBounds' reply: the packed bytes as a non-negative integer, 32-bit when it fits,
// else 64-bit.
channel::EncodableValue dwmBoundsReply(std::uint32_t packed);

// Runner to application: "edgeTrigger" {"onRight": onRight}, no reply expected.
void sendEdgeTrigger(channel::MethodChannel& channel, bool onRight);

}  // namespace vellicor::runner
