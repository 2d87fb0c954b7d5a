// Feeds arbitrary bytes to the call, reply and value decoders: they must refuse or decode
// without crashing, hold memory in proportion to the input whatever counts it claims, and
// whatever decodes must survive an encode / decode round trip.
#include "platform/channel/standard_method_codec.h"
#include "platform/channel/value_codec.h"

#include "allocation_meter.h"

#include <cstdlib>
#include <span>

using namespace vellicor::channel;
using vellicor::channel::testing::AllocationMeter;

namespace {

// An honest decode holds about one value per input byte, three with vector growth; claims
// that reserve ahead of the bytes (per nesting level, say) go far beyond.
constexpr std::size_t kBytesPerInputByte = 512;
constexpr std::size_t kSlackBytes = 64 * 1024;

template <class Decode>
auto bounded(std::span<const std::uint8_t> bytes, Decode decode) {
  const AllocationMeter meter;
  auto result = decode(bytes);
  if (meter.peakBytes() > kBytesPerInputByte * bytes.size() + kSlackBytes) {
    std::abort();
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto value = bounded(bytes, decodeValue)) {
    if (!(decodeValue(encodeValue(value.value())).value() == value.value())) {
      std::abort();
    }
  }
  if (auto call = bounded(bytes, StandardMethodCodec::decodeMethodCall)) {
    const auto again =
        StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call.value()));
    if (!again || !(again.value() == call.value())) {
      std::abort();
    }
  }
  if (auto response = bounded(bytes, StandardMethodCodec::decodeResponse)) {
    const auto again =
        StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeResponse(response.value()));
    if (!again || !(again.value() == response.value())) {
      std::abort();
    }
  }
  return 0;
}
