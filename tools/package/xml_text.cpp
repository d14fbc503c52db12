/*
 * Tells whether text can stand in XML 1.0, and escapes it for there. xml_unfit walks the text one
 * UTF-8 sequence at a time through utf8_sequence, which checks and decodes each against a table of
 * lead bytes, and stops at the first that cannot stand. xml_escaped goes byte by byte and checks
 * nothing, so xml_unfit has to come before it.
 */
#include "package/xml_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/text.h"

namespace {

std::string at(const char* what, std::size_t offset) {
    return std::string(what) + " at offset " + std::to_string(offset);
}

// UTF-8's lead bytes: the bits that mark one, the bits of the code point it holds, the least code point that
// needs its length (shorter forms are overlong), by the sequence's length.
struct LeadByte {
    unsigned mark_mask;
    unsigned mark;
    unsigned value_mask;
    std::uint32_t least;
};
// Entry n describes sequences of n + 2 bytes, so the order of the rows matters.
constexpr std::array<LeadByte, 3> kLeadBytes{
    {{0xE0U, 0xC0U, 0x1FU, 0x80U}, {0xF0U, 0xE0U, 0x0FU, 0x800U}, {0xF8U, 0xF0U, 0x07U, 0x10000U}}};
constexpr unsigned kAscii = 0x80U;
constexpr unsigned kContinuationMask = 0xC0U;
constexpr unsigned kContinuation = 0x80U;
constexpr unsigned kContinuationBits = 6U;
constexpr unsigned kContinuationValue = 0x3FU;
constexpr std::uint32_t kMostCodePoint = 0x10FFFFU;
constexpr std::uint32_t kFirstSurrogate = 0xD800U;
constexpr std::uint32_t kLastSurrogate = 0xDFFFU;
// XML 1.0 excludes these two, though UTF-8 can encode them.
constexpr std::array<std::uint32_t, 2> kNonCharacters{0xFFFEU, 0xFFFFU};

}  // namespace

// `i` must lie inside the text, and `code` means something only where the result is not 0. For the
// bytes C3 A9, the lead gives 3 and the next byte 0x29, so the code is 3 * 64 + 0x29 = 0xE9 and
// the length 2.
std::size_t utf8_sequence(const std::string& text, std::size_t i, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < kAscii) {
        code = lead;
        return 1;
    }
    for (std::size_t n = 0; n < kLeadBytes.size(); ++n) {
        const LeadByte& form = kLeadBytes[n];
        const std::size_t length = n + 2;
        if ((lead & form.mark_mask) != form.mark) continue;
        if (text.size() - i < length) return 0;
        code = lead & form.value_mask;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & kContinuationMask) != kContinuation) return 0;
            code = (code << kContinuationBits) | (next & kContinuationValue);
        }
        const bool surrogate = code >= kFirstSurrogate && code <= kLastSurrogate;
        // C0 80 decodes to 0, below the 0x80 that two bytes need, and so is refused as overlong.
        return code < form.least || code > kMostCodePoint || surrogate ? 0 : length;
    }
    // A continuation byte in the lead's place, or one from 0xF8 up, fits no row.
    return 0;
}

std::string xml_unfit(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(text, i, code);
        if (length == 0) return at("bytes that are not UTF-8", i);
        const bool control = code < kFirstPrintable && code != '\t' && code != '\n' && code != '\r';
        if (control || code == kNonCharacters[0] || code == kNonCharacters[1]) {
            char shown[sizeof "U+10FFFF"];
            std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(code));
            return at(("the character " + std::string(shown)).c_str(), i);
        }
        // Steps by whole sequences, so a reported offset counts bytes and not characters.
        i += length;
    }
    return "";
}

std::string xml_escaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Single bytes are enough: in UTF-8 every byte of a longer sequence is 0x80 or more, so none
    // is mistaken for one of these characters. The ampersands added here go to the new string and
    // are not escaped again.
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '\r':
                escaped += "&#13;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}
