#include "input/yaml_scalar.h"

#include <iconv.h>

#include <algorithm>
#include <map>
#include <regex>
#include <utility>
#include <vector>

namespace {

using Resolvers = std::vector<std::pair<YamlType, std::regex>>;

YamlType resolved(const Resolvers& resolvers, const std::string& plain) {
    const auto found = std::find_if(resolvers.begin(), resolvers.end(),
                                    [&](const auto& resolver) { return std::regex_match(plain, resolver.second); });
    return found == resolvers.end() ? YamlType::string : found->first;
}

}  // namespace

YamlType yaml_1_1_type(const std::string& plain) {
    // PyYAML's yaml/resolver.py, but for octal: a number that YAML 1.2 reads as another (0700, not 007).
    static const Resolvers resolvers{
        {YamlType::null, std::regex("~|null|Null|NULL|")},
        {YamlType::boolean,
         std::regex("yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF|y|Y|n|N")},
        {YamlType::octal, std::regex("[-+]?0+[1-7][0-7]+")},
        {YamlType::integer, std::regex("[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+"
                                       "|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+")},
        {YamlType::real, std::regex("[-+]?[0-9][0-9_]*\\.[0-9_]*(?:[eE][-+][0-9]+)?|\\.[0-9][0-9_]*(?:[eE][-+][0-9]+)?"
                                    "|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*|[-+]?\\.(?:inf|Inf|INF)"
                                    "|\\.(?:nan|NaN|NAN)")},
        {YamlType::date,
         std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}|[0-9]{4}-[0-9][0-9]?-[0-9][0-9]?(?:[Tt]|[ \t]+)"
                    "[0-9][0-9]?:[0-9]{2}:[0-9]{2}(?:\\.[0-9]*)?(?:[ \t]*(?:Z|[-+][0-9][0-9]?(?::[0-9]{2})?))?")},
        {YamlType::unloadable, std::regex("<<|=")},  // the merge key and the value key: no safe constructor takes them
    };
    return resolved(resolvers, plain);
}

YamlType yaml_1_2_type(const std::string& plain) {
    static const Resolvers resolvers{
        {YamlType::null, std::regex("~|null|Null|NULL|")},
        {YamlType::boolean, std::regex("true|True|TRUE|false|False|FALSE")},
        {YamlType::integer, std::regex("[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+")},
        {YamlType::real, std::regex("[-+]?(?:\\.[0-9]+|[0-9]+(?:\\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?"
                                    "|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)")},
    };
    return resolved(resolvers, plain);
}

std::string described(YamlType type, const std::string& plain, bool with_value) {
    if (type == YamlType::string) return "the string \"" + plain + "\"";
    if (type == YamlType::null) return "null";
    if (type == YamlType::unloadable) return "nothing (PyYAML fails on it)";
    static const std::map<YamlType, std::string> kinds{{YamlType::boolean, "a boolean"},
                                                       {YamlType::integer, "an integer"},
                                                       {YamlType::octal, "an octal integer"},
                                                       {YamlType::real, "a float"},
                                                       {YamlType::date, "a date"}};
    const std::string& kind = kinds.at(type);
    return with_value ? "the" + kind.substr(kind.find(' ')) + " " + plain : kind;
}

std::wstring code_points(const std::string& text, std::size_t& read) {
    // glibc's iconv refuses what is not UTF-8: overlong forms, surrogates, code points past U+10FFFF.
    const iconv_t from_utf8 = iconv_open("WCHAR_T", "UTF-8");
    read = 0;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure is (iconv_t)-1
    if (from_utf8 == reinterpret_cast<iconv_t>(-1)) return {};  // nothing read: the caller refuses the text
    std::string in = text;                                      // iconv takes its input as char*
    std::wstring codes(text.size(), L'\0');
    char* from = in.data();
    auto* to = reinterpret_cast<char*>(codes.data());
    std::size_t from_left = in.size();
    std::size_t to_left = codes.size() * sizeof(wchar_t);
    iconv(from_utf8, &from, &from_left, &to, &to_left);
    iconv_close(from_utf8);
    read = in.size() - from_left;
    codes.resize(codes.size() - to_left / sizeof(wchar_t));
    return codes;
}
