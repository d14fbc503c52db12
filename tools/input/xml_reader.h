// A small, strict reader of the XML that check_package reads (problem.xml,
// FPS files): elements, attributes, text, CDATA and comments. Files are
// untrusted, so a document type declaration (and with it every entity but
// XML's five and character references) is refused, as are a size and a
// depth past the caps.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // the character data directly in it, in order, references resolved
    std::vector<XmlElement> children;

    // The attribute's value, or nullptr.
    [[nodiscard]] const std::string* attribute(const std::string& key) const;
    // The first child of that name, or nullptr.
    [[nodiscard]] const XmlElement* child(const std::string& child_name) const;
    [[nodiscard]] std::vector<const XmlElement*> children_named(const std::string& child_name) const;
};

// Why a document is not one the reader takes, with the line where it fails.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kXmlDepthCap = 64;

// The root element of `document`; throws XmlError.
XmlElement read_xml(const std::string& document);
