#include "package/xml_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

std::string at(const char* what, std::size_t offset) {
    return std::string(what) + " at offset " + std::to_string(offset);
}

// The length of the UTF-8 sequence that starts at `i` and the code point it holds, or 0 where none does:
// overlong forms, surrogates and anything past U+10FFFF are no UTF-8.
std::size_t utf8_sequence(const std::string& text, std::size_t i, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80U) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2, least = 0x80U, code = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3, least = 0x800U, code = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4, least = 0x10000U, code = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0U) != 0x80U) return 0;
        code = (code << 6U) | (next & 0x3FU);
    }
    if (code < least || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) return 0;
    return length;
}

}  // namespace

std::string xml_unfit(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(text, i, code);
        if (length == 0) return at("bytes that are not UTF-8", i);
        if ((code < 0x20U && code != '\t' && code != '\n' && code != '\r') || code == 0xFFFEU || code == 0xFFFFU) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(code));
            return at(("the character " + std::string(shown)).c_str(), i);
        }
        i += length;
    }
    return "";
}

std::string xml_escaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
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
            default:
                escaped += c;
        }
    }
    return escaped;
}
