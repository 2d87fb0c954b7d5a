// Feeds arbitrary bytes to the call, reply and value decoders: they must refuse or decode
// without crashing, and whatever decodes must survive an encode / decode round trip.
#include "platform/channel/standard_method_codec.h"
#include "platform/channel/value_codec.h"

#include <cstdlib>
#include <span>

using namespace vellicor::channel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto value = decodeValue(bytes)) {
    if (!(decodeValue(encodeValue(value.value())).value() == value.value())) {
      std::abort();
    }
  }
  if (auto call = StandardMethodCodec::decodeMethodCall(bytes)) {
    const auto again =
        StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call.value()));
    if (!again || !(again.value() == call.value())) {
      std::abort();
    }
  }
  if (auto response = StandardMethodCodec::decodeResponse(bytes)) {
    const auto again =
        StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeResponse(response.value()));
    if (!again || !(again.value() == response.value())) {
      std::abort();
    }
  }
  return 0;
}
