/*
 * Turns the element tree of a document into entries by walking down until a unit is met and then
 * reading that unit's texts. The name of the unit's element, not a version attribute, decides
 * which layout is read, and both layouts share the code that takes a source or target. The first
 * fault throws with the line of the element concerned.
 */
#include "jobs/exchange/xliff_reader.h"

#include <string>

#include "format/error.h"
#include "format/printable.h"
#include "jobs/exchange/xml_reader.h"

namespace lgz::exchange {
namespace {

class XliffReader {
 public:
  explicit XliffReader(const std::filesystem::path& path) : path_(path) {}

  std::vector<IncomingEntry> Run(const XmlElement& root) {
    if (root.name != "xliff") Fail(root, "the root element is <" + Printable(root.name) + ">, not <xliff>");
    Walk(root);
    return std::move(entries_);
  }

 private:
  // Recurses through whatever wraps the units, such as file, body or group, to any depth. Nodes
  // without an element are text and are passed over.
  void Walk(const XmlElement& element) {
    for (const XmlElement::Node& child : element.children) {
      if (!child.element) continue;
      const XmlElement& inner = *child.element;
      if (inner.name == "trans-unit") {
        TakeUnit(inner, "resname", false);
      } else if (inner.name == "unit") {
        TakeUnit(inner, "name", true);
      } else {
        Walk(inner);
      }
    }
  }

  // A unit of either version: 2.0's keeps its texts in segments.
  void TakeUnit(const XmlElement& unit, std::string_view name_attribute, bool segmented) {
    // The reference stays valid because nothing else is added to entries_ until the unit is done.
    IncomingEntry& entry = entries_.emplace_back();
    entry.line = unit.line;
    const std::string* name = unit.Attribute(name_attribute);
    if (name == nullptr) name = unit.Attribute("id");
    if (name != nullptr) entry.position = *name;
    // A flag is kept because an empty source element is allowed, which a test for empty text would
    // refuse.
    bool has_source = false;
    for (const XmlElement::Node& child : unit.children) {
      if (!child.element) continue;
      const XmlElement& part = *child.element;
      // Only direct children count here, so a target inside an alt-trans is not mistaken for the
      // unit's own.
      if (!segmented) {
        TakePart(part, entry, has_source);
      } else if (part.name == "segment" || part.name == "ignorable") {
        // Sources "One.", " " and "Two." of a segment, an ignorable and a segment join to "One.
        // Two.".
        for (const XmlElement::Node& inner : part.children) {
          if (inner.element) TakePart(*inner.element, entry, has_source);
        }
      }
    }
    if (!has_source) Fail(unit, "<" + std::string(unit.name) + "> without a <source>");
  }

  void TakePart(const XmlElement& part, IncomingEntry& entry, bool& has_source) {
    if (part.name == "source") {
      entry.source += TextOf(part);
      has_source = true;
    } else if (part.name == "target") {
      entry.target += TextOf(part);
      const std::string* state = part.Attribute("state");
      // "needs-review-translation" matches the prefix, "needs-translation" does not.
      if (state != nullptr && state->starts_with("needs-review")) entry.fuzzy = true;
    }
  }

  std::string TextOf(const XmlElement& element) const {
    std::string text;
    for (const XmlElement::Node& child : element.children) {
      if (child.element) {
        Fail(*child.element, "markup <" + Printable(child.element->name) + "> inside <" + element.name +
                                 ">, which a language source cannot hold");
      }
      text += child.text;
    }
    return text;
  }

  [[noreturn]] void Fail(const XmlElement& element, const std::string& message) const {
    throw Error(path_, message, element.line);
  }

  const std::filesystem::path& path_;
  std::vector<IncomingEntry> entries_;
};

}  // namespace

std::vector<IncomingEntry> ReadXliff(std::string_view text, const std::filesystem::path& path) {
  return XliffReader(path).Run(ReadXml(text, path));
}

}  // namespace lgz::exchange
