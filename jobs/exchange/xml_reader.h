#ifndef LGZ_JOBS_EXCHANGE_XML_READER_H_
#define LGZ_JOBS_EXCHANGE_XML_READER_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lgz::exchange {

// An element of an XML document, with its text and child elements in order.
struct XmlElement {
  struct Node;
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Node> children;
  std::int64_t line = 0;  // of its start tag

  const std::string* Attribute(std::string_view attribute_name) const;
};

// A child: either text (character data, references resolved) or an element.
struct XmlElement::Node {
  std::string text;
  std::optional<XmlElement> element;
};

// The root element of the XML 1.0 document `text`, in UTF-8, read strictly:
// anything that is not well-formed is an lgz::Error naming `path` and the
// line. Line ends are normalised to LF as XML requires (a CR is kept only
// where a reference writes it, &#13;); the predefined entities and
// character references are resolved. A document type declaration, which
// could declare entities of its own, is refused, as are other encodings.
XmlElement ReadXml(std::string_view text, const std::filesystem::path& path);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_XML_READER_H_
