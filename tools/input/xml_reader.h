// A strict reader of the untrusted XML that check_package reads (problem.xml, FPS files): no document
// type declaration, so no entity but XML's five; UTF-8 and XML's characters only; the caps below.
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
// Past these a document is refused: each element costs far more than its bytes, and each attribute
// is checked against the others.
inline constexpr std::size_t kXmlElementsCap = 100000;
inline constexpr std::size_t kXmlAttributesCap = 64;

// The root element of `document`; throws XmlError.
XmlElement read_xml(const std::string& document);
