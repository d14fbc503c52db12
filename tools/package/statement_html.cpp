#include "package/statement_html.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "package/xml_text.h"

namespace {

// Deeper groups than this show as written: a hostile statement cannot exhaust the stack.
constexpr int kMostDepth = 64;

// Without comments: from an unescaped % to the line's end, and its line end, as TeX reads them.
std::string without_comments(const std::string& tex) {
    std::string kept;
    for (std::size_t i = 0; i < tex.size(); ++i) {
        if (tex[i] == '\\' && i + 1 < tex.size()) {
            kept += tex.substr(i, 2);
            ++i;
        } else if (tex[i] == '%') {
            while (i < tex.size() && tex[i] != '\n') ++i;
        } else {
            kept += tex[i];
        }
    }
    return kept;
}

// The end of the group whose "{" is at `open`: the index of its "}", or npos where it is not closed.
std::size_t group_end(const std::string& tex, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < tex.size(); ++i) {
        if (tex[i] == '\\') {
            ++i;
        } else if (tex[i] == '{') {
            ++depth;
        } else if (tex[i] == '}' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

std::string command_at(const std::string& tex, std::size_t backslash) {
    std::size_t end = backslash + 1;
    while (end < tex.size() && std::isalpha(static_cast<unsigned char>(tex[end])) != 0) ++end;
    if (end == backslash + 1 && end < tex.size()) ++end;  // a one-character command: \\ \% \, ...
    return tex.substr(backslash + 1, end - backslash - 1);
}

const std::map<std::string, std::string>& math_symbols() {
    static const std::map<std::string, std::string> symbols{
        {"le", "\u2264"},    {"leq", "\u2264"},  {"ge", "\u2265"},    {"geq", "\u2265"},       {"ne", "\u2260"},
        {"neq", "\u2260"},   {"lt", "&lt;"},     {"gt", "&gt;"},      {"cdot", "\u22C5"},      {"times", "\u00D7"},
        {"ldots", "\u2026"}, {"dots", "\u2026"}, {"cdots", "\u22EF"}, {"leftarrow", "\u2190"}, {"rightarrow", "\u2192"},
        {"infty", "\u221E"}, {",", " "},         {";", " "},          {"quad", " "},           {"pm", "\u00B1"}};
    return symbols;
}

const std::map<std::string, std::pair<const char*, const char*>>& text_styles() {
    static const std::map<std::string, std::pair<const char*, const char*>> styles{
        {"emph", {"<em>", "</em>"}},
        {"textit", {"<em>", "</em>"}},
        {"textbf", {"<strong>", "</strong>"}},
        {"texttt", {"<code>", "</code>"}}};
    return styles;
}

class Converter {
public:
    explicit Converter(const std::string& tex) : tex_(tex) {}

    // The text of [from, to) as HTML, in math or not.
    std::string convert(std::size_t from, std::size_t to, bool math, int depth) {
        std::string html;
        for (std::size_t i = from; i < to;) {
            const char c = tex_[i];
            if (c == '\\' && i + 1 < to) {
                i = command(i, to, math, depth, html);
            } else if (c == '$' && !math) {
                i = inline_math(i, to, depth, html);
            } else if ((c == '^' || c == '_') && math && i + 1 < to) {
                i = script(i, to, depth, html);
            } else if (math && std::isalpha(static_cast<unsigned char>(c)) != 0) {
                std::size_t end = i;
                while (end < to && std::isalpha(static_cast<unsigned char>(tex_[end])) != 0) ++end;
                html += "<i>" + tex_.substr(i, end - i) + "</i>";
                i = end;
            } else {
                i = plain(i, to, math, html);
            }
        }
        return html;
    }

private:
    // $...$ from the "$" at `i`; a "$" that no other closes shows as it is.
    std::size_t inline_math(std::size_t i, std::size_t to, int depth, std::string& html) {
        std::size_t close = tex_.find('$', i + 1);
        while (close != std::string::npos && close < to && tex_[close - 1] == '\\') close = tex_.find('$', close + 1);
        if (close == std::string::npos || close >= to || depth >= kMostDepth) {
            html += "$";
            return i + 1;
        }
        html += convert(i + 1, close, true, depth + 1);
        return close + 1;
    }

    // A superscript or subscript from the "^" or "_" at `i`: a group or one character.
    std::size_t script(std::size_t i, std::size_t to, int depth, std::string& html) {
        const std::string tag = tex_[i] == '^' ? "sup" : "sub";
        std::size_t end = i + 2;
        std::string inner;
        if (tex_[i + 1] == '{' && depth < kMostDepth) {
            end = std::min(group_end(tex_, i + 1), to);
            inner = convert(i + 2, end, true, depth + 1);
            end = std::min(end + 1, to);
        } else {
            inner = convert(i + 1, i + 2, true, depth + 1);
        }
        html += "<" + tag + ">" + inner + "</" + tag + ">";
        return end;
    }

    // One character, or TeX's ligature of several, that is neither a command nor math's own.
    std::size_t plain(std::size_t i, std::size_t to, bool math, std::string& html) {
        const char c = tex_[i];
        if (c == '{' || c == '}') return i + 1;  // a group alone changes nothing that HTML shows
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            while (i < to && std::isspace(static_cast<unsigned char>(tex_[i])) != 0) ++i;
            html += " ";  // in math too: "1 \\le a, b" reads better spaced as written
            return i;
        }
        if (!math) {
            static const std::vector<std::pair<std::string, std::string>> ligatures{
                {"---", "\u2014"}, {"--", "\u2013"}, {"``", "\u201C"}, {"''", "\u201D"}, {"~", "&nbsp;"}};
            for (const auto& [tex, text] : ligatures)
                if (i + tex.size() <= to && tex_.compare(i, tex.size(), tex) == 0) {
                    html += text;
                    return i + tex.size();
                }
        }
        html += xml_escaped(std::string(1, c));
        return i + 1;
    }

    // The command at `i`, appended to `html`; the index after it.
    std::size_t command(std::size_t i, std::size_t to, bool math, int depth, std::string& html) {
        const std::string name = command_at(tex_, i);
        std::size_t after = i + 1 + name.size();
        if (name == "\\") {
            html += "<br>";
            return after;
        }
        if (name.size() == 1 && std::string("%&$#_{}").find(name) != std::string::npos) {
            html += xml_escaped(name.substr(0, 1));
            return after;
        }
        if (math) {
            const auto symbol = math_symbols().find(name);
            if (symbol != math_symbols().end()) {
                html += symbol->second;
                return after;
            }
        }
        const auto style = text_styles().find(name);
        if (style != text_styles().end() && after < to && tex_[after] == '{' && depth < kMostDepth) {
            const std::size_t end = group_end(tex_, after);
            if (end != std::string::npos && end < to) {
                html += style->second.first + convert(after + 1, end, math, depth + 1) + style->second.second;
                return end + 1;
            }
        }
        // A command this converter does not know shows as written, its argument too.
        html += xml_escaped("\\" + name);
        if (after < to && tex_[after] == '{' && depth < kMostDepth) {
            const std::size_t end = group_end(tex_, after);
            if (end != std::string::npos && end < to) {
                html += "{" + convert(after + 1, end, math, depth + 1) + "}";
                return end + 1;
            }
        }
        return after;
    }

    const std::string& tex_;
};

// The paragraphs of `tex` (split at blank lines), each <p>...</p>, one a line.
std::string paragraphs(const std::string& tex) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < tex.size()) {
        // A line end, then a line of nothing but white space, ends a paragraph.
        if (tex[i] == '\n') {
            std::size_t j = i + 1;
            while (j < tex.size() && (tex[j] == ' ' || tex[j] == '\t' || tex[j] == '\r')) ++j;
            if (j < tex.size() && tex[j] == '\n') {
                spans.emplace_back(start, i);
                while (j < tex.size() && std::isspace(static_cast<unsigned char>(tex[j])) != 0) ++j;
                start = i = j;
                continue;
            }
        }
        ++i;
    }
    spans.emplace_back(start, tex.size());
    std::string html;
    Converter converter(tex);
    for (const auto& [from, to] : spans) {
        std::string text = converter.convert(from, to, false, 0);
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        text = text.substr(first, text.find_last_not_of(' ') - first + 1);
        html += (html.empty() ? "" : "\n") + std::string("<p>") + text + "</p>";
    }
    return html;
}

// The parts in StatementHtml's order, and which one a section's title starts (kNoPart for none of them).
constexpr std::size_t kParts = 4;
constexpr std::size_t kNoPart = kParts;
std::size_t part_of(const std::string& title) {
    if (title == "Input") return 1;
    if (title == "Output") return 2;
    for (const char* notes : {"Notes", "Note", "Hint", "Hints", "Explanation"})
        if (title == notes) return 3;
    return kNoPart;
}

using Sections = std::vector<std::vector<std::pair<std::string, std::string>>>;

// Each part's sections in order: a heading (empty for the part's own) and its LaTeX.
Sections sections_of(const std::string& text) {
    Sections sections(kParts);
    std::size_t part = 0;
    sections[part].emplace_back();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t command = text.find('\\', i);
        sections[part].back().second += text.substr(i, command == std::string::npos ? std::string::npos : command - i);
        if (command == std::string::npos) break;
        const std::string name = command_at(text, command);
        std::size_t after = command + 1 + name.size();
        const bool section = name == "section" || name == "subsection";
        if (section && after < text.size() && text[after] == '*') ++after;
        const std::size_t end = after < text.size() && text[after] == '{' ? group_end(text, after) : std::string::npos;
        if ((!section && name != "problemname") || end == std::string::npos) {
            const std::size_t length = std::min<std::size_t>(name.size() + 1, text.size() - command);
            sections[part].back().second += text.substr(command, length);
            i = command + length;
            continue;
        }
        if (section) {
            const std::string title = text.substr(after + 1, end - after - 1);
            const std::size_t starts = part_of(title);
            if (starts != kNoPart) part = starts;
            sections[part].emplace_back(starts != kNoPart ? "" : title, "");
        }
        i = end + 1;
    }
    return sections;
}

// One part's sections as HTML: each heading, then its paragraphs.
std::string part_html(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string html;
    for (const auto& [heading, body] : chunks) {
        std::string chunk;
        if (!heading.empty()) chunk = "<h3>" + Converter(heading).convert(0, heading.size(), false, 0) + "</h3>";
        const std::string text = paragraphs(body);
        if (!text.empty()) chunk += (chunk.empty() ? "" : "\n") + text;
        if (!chunk.empty()) html += (html.empty() ? "" : "\n") + chunk;
    }
    return html;
}

}  // namespace

StatementHtml statement_html(const std::string& tex) {
    const Sections sections = sections_of(without_comments(tex));
    return {part_html(sections[0]), part_html(sections[1]), part_html(sections[2]), part_html(sections[3])};
}
