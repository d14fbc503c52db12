#include "package/yaml_text.h"

#include <array>
#include <charconv>

#include "input/yaml_scalar.h"

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;

bool printable_ascii(const std::string& value) {
    for (const char c : value)
        if (static_cast<unsigned char>(c) < kFirstPrintable || static_cast<unsigned char>(c) > kLastPrintable)
            return false;
    return true;
}

// Where a plain scalar may stand, as a value in block style: no indicator
// first, no comment or key inside, no space at either end.
bool plain_syntax(const std::string& value) {
    return !value.empty() && printable_ascii(value) &&
           std::string("-?:,[]{}#&*!|>'\"%@` ").find(value.front()) == std::string::npos && value.back() != ' ' &&
           value.back() != ':' && value.find(": ") == std::string::npos && value.find(" #") == std::string::npos;
}

// The UTF-8 sequence at `at` as one code point, moving `at` past it; a byte
// that starts none is taken as itself.
unsigned next_code_point(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const std::size_t length = lead >= 0xF0U ? 3 : lead >= 0xE0U ? 2 : lead >= 0xC0U ? 1 : 0;
    unsigned code = lead & (0x3FU >> length);
    for (std::size_t i = 0; i < length && at < text.size(); ++i)
        code = code << 6U | (static_cast<unsigned char>(text[at++]) & 0x3FU);
    return length == 0 ? lead : code;
}

std::string escaped(unsigned code) {
    constexpr unsigned kLastByte = 0xFF;
    constexpr unsigned kLastBmp = 0xFFFF;
    const char* prefix = code <= kLastByte ? "\\x" : code <= kLastBmp ? "\\u" : "\\U";
    const int width = code <= kLastByte ? 2 : code <= kLastBmp ? 4 : 8;
    std::array<char, 8> hex{};
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), code, 16).ptr;
    const std::string digits(hex.data(), end);
    return prefix + std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

}  // namespace

std::string yaml_value(const std::string& value) {
    if (plain_syntax(value) && yaml_1_1_scalar(value) == YamlScalar{YamlScalar::Kind::string, value, 0} &&
        yaml_1_2_scalar(value) == YamlScalar{YamlScalar::Kind::string, value, 0})
        return value;
    std::string quoted = "\"";
    for (std::size_t at = 0; at < value.size();) {
        const char c = value[at];
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
            ++at;
        } else if (c == '\n') {
            quoted += "\\n";
            ++at;
        } else if (static_cast<unsigned char>(c) >= kFirstPrintable && static_cast<unsigned char>(c) <= kLastPrintable) {
            quoted += c;
            ++at;
        } else {
            quoted += escaped(next_code_point(value, at));
        }
    }
    return quoted + "\"";
}
