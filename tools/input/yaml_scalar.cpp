#include "input/yaml_scalar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <vector>

#include "common/text.h"

namespace {

using Kind = YamlScalar::Kind;

constexpr unsigned kBinary = 2;
constexpr unsigned kOctal = 8;
constexpr unsigned kTen = 10;
constexpr unsigned kHex = 16;
constexpr unsigned kSixty = 60;  // the base of YAML 1.1's 1:30 numbers
constexpr std::size_t kLongestReal = 32;

// The lead bytes of UTF-8's longer sequences: the least, the bits of the
// code point it holds, how many bytes follow, the least code point.
struct Utf8Form {
    unsigned least_lead;
    unsigned mask;
    std::size_t continuations;
    unsigned least_code;
};
constexpr std::array<Utf8Form, 3> kUtf8Forms{{{0xC0, 0x1F, 1, 0x80}, {0xE0, 0x0F, 2, 0x800}, {0xF0, 0x07, 3, 0x10000}}};
constexpr unsigned kFirstLead = 0xC0;
constexpr unsigned kLastLead = 0xF4;
constexpr unsigned kContinuationMask = 0xC0;
constexpr unsigned kContinuation = 0x80;
constexpr unsigned kContinuationBits = 6;
constexpr unsigned kFirstSurrogate = 0xD800;
constexpr unsigned kLastSurrogate = 0xDFFF;
constexpr unsigned kLastCodePoint = 0x10FFFF;
constexpr unsigned kNextLine = 0x85;
constexpr unsigned kNoBreakSpace = 0xA0;
constexpr unsigned kNotCharacter = 0xFFFE;  // and 0xFFFF

// The patterns of both schemas, compiled once.
struct Patterns {
    std::regex null{"~|null|Null|NULL|"};
    // PyYAML's booleans, and YAML 1.1's own y and n besides.
    std::regex yes_1_1{"yes|Yes|YES|true|True|TRUE|on|On|ON|y|Y"};
    std::regex no_1_1{"no|No|NO|false|False|FALSE|off|Off|OFF|n|N"};
    std::regex int_1_1{
        "[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+"
        "|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+"};
    std::regex float_1_1{
        "[-+]?[0-9][0-9_]*\\.[0-9_]*(?:[eE][-+][0-9]+)?|\\.[0-9][0-9_]*(?:[eE][-+][0-9]+)?"
        "|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)"};
    std::regex date_1_1{
        "[0-9]{4}-[0-9]{2}-[0-9]{2}"
        "|[0-9]{4}-[0-9][0-9]?-[0-9][0-9]?(?:[Tt]|[ \t]+)[0-9][0-9]?:[0-9]{2}:[0-9]{2}(?:\\.[0-9]*)?"
        "(?:[ \t]*(?:Z|[-+][0-9][0-9]?(?::[0-9]{2})?))?"};
    std::regex yes_1_2{"true|True|TRUE"};
    std::regex no_1_2{"false|False|FALSE"};
    std::regex decimal_1_2{"[-+]?[0-9]+"};
    std::regex octal_1_2{"0o[0-7]+"};
    std::regex hex_1_2{"0x[0-9a-fA-F]+"};
    std::regex float_1_2{"[-+]?(?:\\.[0-9]+|[0-9]+(?:\\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?"};
    std::regex infinity_1_2{"[-+]?\\.(?:inf|Inf|INF)"};
    std::regex nan_1_2{"\\.(?:nan|NaN|NAN)"};
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

bool matches(const std::string& text, const std::regex& pattern) {
    return std::regex_match(text, pattern);
}

std::string without(std::string text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// `decimal` * factor + add, in decimal digits, as long as it needs.
void multiply_add(std::string& decimal, unsigned factor, unsigned add) {
    unsigned carry = add;
    for (auto digit = decimal.rbegin(); digit != decimal.rend(); ++digit) {
        const unsigned d = static_cast<unsigned>(*digit - '0') * factor + carry;
        *digit = static_cast<char>('0' + d % kTen);
        carry = d / kTen;
    }
    for (; carry != 0; carry /= kTen) decimal.insert(0, 1, static_cast<char>('0' + carry % kTen));
}

unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | ' ') - 'a') + kTen;  // a hex digit, either case
}

// `digits` in `base`, in decimal.
std::string in_decimal(const std::string& digits, unsigned base) {
    std::string decimal = "0";
    for (const char c : digits) multiply_add(decimal, base, digit_value(c));
    return decimal;
}

YamlScalar integer(bool negative, const std::string& decimal) {
    YamlScalar scalar{Kind::integer, (negative && decimal != "0" ? "-" : "") + decimal, 0};
    scalar.number = parsed_number(scalar.value);
    return scalar;
}

YamlScalar real(double number) {
    YamlScalar scalar{Kind::real, "nan", number};
    if (std::isnan(number)) return scalar;
    std::array<char, kLongestReal> text{};
    auto* const end = std::to_chars(text.data(), text.data() + text.size(), number).ptr;
    scalar.value.assign(text.data(), end);
    return scalar;
}

YamlScalar unreadable() {
    return {Kind::unreadable, "", 0};
}

// `text` without its sign, and whether that was a minus.
bool take_sign(std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
    return negative;
}

// The parts of a 1:30 number.
std::vector<std::string> sexagesimal_parts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t colon = text.find(':');; colon = text.find(':', from)) {
        parts.push_back(text.substr(from, colon - from));
        if (colon == std::string::npos) return parts;
        from = colon + 1;
    }
}

// PyYAML's construct_yaml_int.
YamlScalar yaml_1_1_integer(const std::string& plain) {
    std::string text = without(plain, '_');
    const bool negative = take_sign(text);
    if (text == "0") return integer(false, "0");
    if (text.rfind("0b", 0) == 0 || text.rfind("0x", 0) == 0) {
        if (text.size() == 2) return unreadable();  // Python's int('', base) fails
        return integer(negative, in_decimal(text.substr(2), text[1] == 'b' ? kBinary : kHex));
    }
    if (text[0] == '0') return integer(negative, in_decimal(text, kOctal));
    const std::vector<std::string> parts = sexagesimal_parts(text);
    std::string decimal = in_decimal(parts[0], kTen);
    for (std::size_t i = 1; i < parts.size(); ++i)
        multiply_add(decimal, kSixty, static_cast<unsigned>(std::stoul(parts[i])));
    return integer(negative, decimal);
}

// PyYAML's construct_yaml_float.
YamlScalar yaml_1_1_real(const std::string& plain) {
    std::string text = without(plain, '_');
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const double sign = take_sign(text) ? -1 : 1;
    if (text == ".inf") return real(sign * std::numeric_limits<double>::infinity());
    if (text == ".nan") return real(std::numeric_limits<double>::quiet_NaN());
    double number = 0;
    for (const std::string& part : sexagesimal_parts(text)) number = number * kSixty + parsed_number(part);
    return real(sign * number);
}

}  // namespace

bool YamlScalar::operator==(const YamlScalar& other) const {
    return kind == other.kind && value == other.value;
}

YamlScalar yaml_1_1_scalar(const std::string& plain) {
    const Patterns& p = patterns();
    if (matches(plain, p.null)) return {Kind::null, "", 0};
    if (matches(plain, p.yes_1_1)) return {Kind::boolean, "true", 0};
    if (matches(plain, p.no_1_1)) return {Kind::boolean, "false", 0};
    if (matches(plain, p.int_1_1)) return yaml_1_1_integer(plain);
    if (matches(plain, p.float_1_1)) return yaml_1_1_real(plain);
    if (matches(plain, p.date_1_1)) return {Kind::date, "", 0};
    // The merge key and the value indicator: resolved, but no safe constructor takes them.
    if (plain == "<<" || plain == "=") return unreadable();
    return {Kind::string, plain, 0};
}

YamlScalar yaml_1_2_scalar(const std::string& plain) {
    const Patterns& p = patterns();
    if (matches(plain, p.null)) return {Kind::null, "", 0};
    if (matches(plain, p.yes_1_2)) return {Kind::boolean, "true", 0};
    if (matches(plain, p.no_1_2)) return {Kind::boolean, "false", 0};
    std::string text = plain;
    if (matches(plain, p.decimal_1_2)) {
        const bool negative = take_sign(text);
        return integer(negative, in_decimal(text, kTen));
    }
    if (matches(plain, p.octal_1_2)) return integer(false, in_decimal(plain.substr(2), kOctal));
    if (matches(plain, p.hex_1_2)) return integer(false, in_decimal(plain.substr(2), kHex));
    if (matches(plain, p.float_1_2)) {
        const double sign = take_sign(text) ? -1 : 1;
        return real(sign * parsed_number(text));
    }
    if (matches(plain, p.infinity_1_2))
        return real((plain[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity());
    if (matches(plain, p.nan_1_2)) return real(std::numeric_limits<double>::quiet_NaN());
    return {Kind::string, plain, 0};
}

std::string described(const YamlScalar& scalar) {
    switch (scalar.kind) {
        case Kind::null:
            return "null";
        case Kind::boolean:
            return "the boolean " + scalar.value;
        case Kind::integer:
            return "the integer " + scalar.value;
        case Kind::real:
            return "the float " + scalar.value;
        case Kind::date:
            return "a date";
        case Kind::unreadable:
            return "nothing (PyYAML fails on it)";
        case Kind::string:
            break;
    }
    return "the string \"" + scalar.value + "\"";
}

unsigned next_code_point(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < kContinuation) return lead;
    if (lead < kFirstLead || lead > kLastLead) return kNotUtf8;
    const auto form =
        std::find_if(kUtf8Forms.rbegin(), kUtf8Forms.rend(), [&](const Utf8Form& f) { return lead >= f.least_lead; });
    unsigned code = lead & form->mask;
    for (std::size_t i = 0; i < form->continuations; ++i, ++at) {
        if (at >= text.size()) return kNotUtf8;
        const auto next = static_cast<unsigned char>(text[at]);
        if ((next & kContinuationMask) != kContinuation) return kNotUtf8;
        code = code << kContinuationBits | (next & ~kContinuationMask);
    }
    if (code < form->least_code || code > kLastCodePoint || (code >= kFirstSurrogate && code <= kLastSurrogate))
        return kNotUtf8;
    return code;
}

bool yaml_printable(unsigned code) {
    if (code == '\t' || code == '\n' || code == '\r' || code == kNextLine) return true;
    if (code >= ' ' && code <= '~') return true;
    return code >= kNoBreakSpace && code <= kLastCodePoint && code != kNotCharacter && code != kNotCharacter + 1;
}
