#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard base64 (RFC 4648: "+" and "/", padded with "="), as sound files travel in
// the wire records. Bytes are held in std::string.
//
// Decoding is strict: the text must be whole groups of four characters of the alphabet,
// "=" only as the padding of the last group, no blanks or line breaks, and the unused bits
// before the padding zero. Anything else is refused whole, so a damaged sound is never
// stored or played in part.
class WireBase64 {
public:
    static std::string encode(std::string_view bytes);
    // nullopt when the text is not strict base64; the empty text gives no bytes.
    static std::optional<std::string> decode(std::string_view text);
};
