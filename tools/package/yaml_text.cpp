#include "package/yaml_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "common/faults.h"
#include "common/text.h"
#include "input/yaml_scalar.h"

namespace {

constexpr unsigned char kLastPrintable = 0x7E;

bool printable_ascii(char c) {
    return static_cast<unsigned char>(c) >= kFirstPrintable && static_cast<unsigned char>(c) <= kLastPrintable;
}

// Where a plain scalar may stand, as a value in block style: no indicator
// first, no comment or key inside, no space at either end.
bool plain_syntax(const std::string& value) {
    // The empty test comes first because front() and back() need a character; an empty value thus
    // ends up as a pair of quotes.
    return !value.empty() && std::all_of(value.begin(), value.end(), printable_ascii) &&
           std::string("-?:,[]{}#&*!|>'\"%@` ").find(value.front()) == std::string::npos && value.back() != ' ' &&
           value.back() != ':' && value.find(": ") == std::string::npos && value.find(" #") == std::string::npos;
}

// `code` as a double-quoted scalar's escape: \\xXX, \\uXXXX or \\UXXXXXXXX.
std::string escaped(unsigned code) {
    constexpr unsigned kLastByte = 0xFF;
    constexpr unsigned kLastBmp = 0xFFFF;
    constexpr int kHex = 16;
    std::string escape = "\\U00000000";
    if (code <= kLastBmp) escape = "\\u0000";
    if (code <= kLastByte) escape = "\\x00";
    std::array<char, sizeof "10ffff"> hex{};
    auto* const end = std::to_chars(hex.data(), hex.data() + hex.size(), code, kHex).ptr;
    const std::string digits(hex.data(), end);
    return escape.replace(escape.size() - digits.size(), digits.size(), digits);
}

}  // namespace

std::string yaml_value(const std::string& value) {
    if (plain_syntax(value) && yaml_1_1_type(value) == YamlType::string && yaml_1_2_type(value) == YamlType::string)
        return value;
    std::size_t read = 0;
    const std::wstring codes = code_points(value, read);
    // Every value comes checked from problem.yaml or a statement: one that is not UTF-8 is no YAML.
    if (read != value.size()) throw ToolFault("a value for YAML that is not UTF-8: " + shown(value));
    std::string quoted = "\"";
    for (const wchar_t code : codes) {
        if (code == '"' || code == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(code);
        } else if (code == '\n') {
            quoted += "\\n";
        } else if (code >= kFirstPrintable && code <= kLastPrintable) {
            quoted += static_cast<char>(code);
        } else {
            quoted += escaped(static_cast<unsigned>(code));
        }
    }
    return quoted + "\"";
}
