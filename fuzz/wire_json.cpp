// The wire layer's JSON decoder must agree with nlohmann's parser on every input:
// the same verdict and the same value, except that it refuses nesting past its limit and
// text after the value (nlohmann stops reading at a NUL byte and ignores what follows).
#include "api/wire/WireJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ours = WireJson::parse(text);
    const auto reference = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (ours.ok()) {
        if (reference.is_discarded() || ours->dump() != reference.dump())
            std::abort();
    } else if (!reference.is_discarded() && ours.error().message.find("nesting too deep") == std::string::npos
               && text.find('\0') == std::string_view::npos) {
        std::abort();
    }
    return 0;
}
