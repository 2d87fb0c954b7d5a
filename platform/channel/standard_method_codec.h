#pragma once

#include "platform/channel/decode_result.h"
#include "platform/channel/method_call.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vellicor::channel {

// The standard method codec over the value encoding of value_codec.h (bytes in README.md):
//   call          = value(method name as text) value(arguments)
//   success       = 0x00 value(result)
//   error         = 0x01 value(code as text) value(message as text or null) value(details)
//   not implemented = no bytes at all
// Decoders refuse trailing bytes and values of the wrong kind with a message that names the
// offset. Encoders throw std::length_error only for sizes over 2^32 - 1.
namespace StandardMethodCodec {

std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call);
DecodeResult<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue& result);
std::vector<std::uint8_t> encodeErrorEnvelope(const MethodError& error);
std::vector<std::uint8_t> encodeNotImplemented();
std::vector<std::uint8_t> encodeResponse(const MethodResponse& response);

// Empty bytes decode to not-implemented.
DecodeResult<MethodResponse> decodeResponse(std::span<const std::uint8_t> bytes);

}  // namespace StandardMethodCodec

}  // namespace vellicor::channel
