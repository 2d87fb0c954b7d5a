/*
 * Encodes and decodes method calls and replies as sequences of values written by writeValue and
 * read by ValueReader. Each decoder reads its fields in wire order and checks each field's kind.
 * It then refuses leftover bytes through trailing and prefixes any value error with the field's
 * name. Every reply starts with a status byte, except not implemented, which is the empty byte
 * sequence.
 */
#include "platform/channel/standard_method_codec.h"

#include "platform/channel/value_codec.h"

namespace vellicor::channel::StandardMethodCodec {
namespace {

constexpr std::uint8_t kSuccess = 0;
constexpr std::uint8_t kError = 1;

// Builds the failure for leftover input; for example, 3 bytes left at offset 7 give "3 trailing
// bytes at offset 7".
template <class T>
DecodeResult<T> trailing(const ValueReader& reader) {
  return DecodeResult<T>::failure(std::to_string(reader.remaining()) +
                                  " trailing bytes at offset " + std::to_string(reader.offset()));
}

}  // namespace

std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call) {
  std::vector<std::uint8_t> out;
  writeValue(out, EncodableValue(call.method));
  writeValue(out, call.arguments);
  return out;
}

DecodeResult<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes) {
  using Result = DecodeResult<MethodCall>;
  ValueReader reader(bytes);
  auto name = reader.readValue();
  if (!name) {
    return Result::failure("method name: " + name.error());
  }
  // A call whose first value is not text fails here, even if the arguments would decode.
  if (!name.value().is<std::string>()) {
    return Result::failure("method name is not text");
  }
  auto arguments = reader.readValue();
  if (!arguments) {
    return Result::failure("arguments: " + arguments.error());
  }
  if (!reader.atEnd()) {
    return trailing<MethodCall>(reader);
  }
  return Result::ok(
      MethodCall{*std::move(name).value().getIf<std::string>(), std::move(arguments).value()});
}

std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue& result) {
  std::vector<std::uint8_t> out{kSuccess};
  writeValue(out, result);
  return out;
}

std::vector<std::uint8_t> encodeErrorEnvelope(const MethodError& error) {
  std::vector<std::uint8_t> out{kError};
  writeValue(out, EncodableValue(error.code));
  // An absent message is written as null, which decodeResponse reads back as no message.
  writeValue(out, error.message ? EncodableValue(*error.message) : EncodableValue());
  writeValue(out, error.details);
  return out;
}

std::vector<std::uint8_t> encodeNotImplemented() {
  return {};
}

std::vector<std::uint8_t> encodeResponse(const MethodResponse& response) {
  switch (response.kind) {
    case MethodResponse::Kind::success:
      return encodeSuccessEnvelope(response.value);
    case MethodResponse::Kind::error:
      return encodeErrorEnvelope(response.error);
    case MethodResponse::Kind::notImplemented:
      // Leaves the switch to share the empty encoding with encodeNotImplemented.
      break;
  }
  return encodeNotImplemented();
}

DecodeResult<MethodResponse> decodeResponse(std::span<const std::uint8_t> bytes) {
  using Result = DecodeResult<MethodResponse>;
  // Empty input is checked first, because it is a valid reply (not implemented) and the status
  // read below needs at least one byte.
  if (bytes.empty()) {
    return Result::ok(MethodResponse::notImplemented());
  }
  ValueReader reader(bytes);
  const std::uint8_t status = *reader.readByte();
  if (status == kSuccess) {
    auto value = reader.readValue();
    if (!value) {
      return Result::failure("result: " + value.error());
    }
    if (!reader.atEnd()) {
      return trailing<MethodResponse>(reader);
    }
    return Result::ok(MethodResponse::success(std::move(value).value()));
  }
  // Any status other than 0 and 1 is refused; a first byte 2 gives "unknown reply status 2".
  if (status != kError) {
    return Result::failure("unknown reply status " + std::to_string(status));
  }
  auto code = reader.readValue();
  if (!code) {
    return Result::failure("error code: " + code.error());
  }
  if (!code.value().is<std::string>()) {
    return Result::failure("error code is not text");
  }
  auto message = reader.readValue();
  if (!message) {
    return Result::failure("error message: " + message.error());
  }
  // The message may be text or null; null leaves error.message empty.
  if (!message.value().isNull() && !message.value().is<std::string>()) {
    return Result::failure("error message is neither text nor null");
  }
  auto details = reader.readValue();
  if (!details) {
    return Result::failure("error details: " + details.error());
  }
  if (!reader.atEnd()) {
    return trailing<MethodResponse>(reader);
  }
  MethodError error;
  error.code = *code.value().getIf<std::string>();
  if (const auto* text = message.value().getIf<std::string>()) {
    error.message = *text;
  }
  error.details = std::move(details).value();
  return Result::ok(MethodResponse::failure(std::move(error)));
}

}  // namespace vellicor::channel::StandardMethodCodec
