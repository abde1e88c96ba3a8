/*
 * Builds a tree of XmlElement from a whole document in memory, by recursive descent over bytes.
 * The parser's constructor first normalises line ends and checks every character, so the later
 * steps can compare single bytes without decoding UTF-8 again. Run then takes the declaration, the
 * root element and what may surround it, in that order. The reading methods share one cursor, at_
 * and line_, which must move together: text that may hold an LF is passed with Step or Advance,
 * and at_ is moved alone only over text without one. Every fault ends in Fail, which reports
 * line_.
 */
#include "jobs/exchange/xml_reader.h"

#include <algorithm>
#include <cstdint>

#include "format/error.h"
#include "format/printable.h"
#include "jobs/exchange/text.h"

namespace lgz::exchange {
namespace {


// CR is not listed because the normalised text holds none; a CR that a reference writes goes
// straight into a value and is not tested here.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Each byte of a multi-byte character is 0x80 or above, so names take such characters whole
// without decoding them.
bool IsNameStart(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || byte >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Whether XML 1.0 allows the code point at all.
bool IsXmlChar(std::uint32_t code) {
  // The gaps are the other control characters, the surrogates D800 to DFFF, and FFFE and FFFF.
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Expects a code point that IsXmlChar has accepted, so surrogates and values beyond 0x10FFFF do
// not arrive here. U+20AC, for example, takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code point that `text` starts with and how many bytes it takes; 0
// bytes for any that are not UTF-8 (cut, overlong, beyond four bytes).
std::size_t DecodeUtf8(std::string_view text, std::uint32_t& code) {
  // `text` must not be empty; CheckCharacters calls this only while bytes are left.
  const auto byte = static_cast<unsigned char>(text.front());
  code = byte;
  if (byte < 0x80) return 1;
  // 0x80 to 0xBF can only continue a character, so as a first byte they give 0, like 0xF8 and
  // above.
  const std::size_t length = byte >= 0xF8 ? 0 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
  if (length == 0 || length > text.size()) return 0;
  // Keeps the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  code = byte & (0x7FU >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3FU);
  }
  // Refuses overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values above
  // 0x10FFFF still pass here and are left to IsXmlChar.
  const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  return code < least ? 0 : length;
}

// The number of a character reference, after its "#": decimal, or hex after
// "x"; none for anything else.
std::optional<std::uint32_t> CharacterReference(std::string_view digits) {
  const bool hex = digits.starts_with('x');
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t code = 0;
  for (const char c : digits) {
    const int value = c >= '0' && c <= '9'          ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
    // Testing `code` before it grows keeps the sum within 32 bits however many digits follow. The
    // last digit can still take it past the limit: "x110000" returns 0x110000, which the caller's
    // IsXmlChar refuses.
    if (value < 0 || code > 0x10FFFF) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
  }
  return code;
}

// CR LF and lone CR become LF, as an XML reader must see them.
std::string NormalisedLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    // The LF of a CR LF pair is skipped, so "a\r\n\rb" becomes "a\n\nb" and line numbers stay
    // those of the source.
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

class XmlParser {
 public:
  XmlParser(std::string_view text, const std::filesystem::path& path)
      : text_(NormalisedLineEnds(WithoutByteOrderMark(text))), path_(path) {
    CheckCharacters();
  }

  XmlElement Run() {
    // The blank tells a declaration from a processing instruction such as "<?xml-stylesheet",
    // which is left to SkipMisc.
    if (Starts("<?xml") && at_ + 5 < text_.size() && IsBlank(text_[at_ + 5])) ReadDeclaration();
    SkipMisc();
    if (!Starts("<")) Fail("no root element");
    XmlElement root = ReadElement();
    SkipMisc();
    if (at_ < text_.size()) Fail("text after the root element");
    return root;
  }

 private:
  // Every byte is part of a UTF-8 character that XML allows.
  void CheckCharacters() {
    // Counted apart from line_, which must still be 1 when Run starts; line_ is set only just
    // before a failure.
    std::int64_t line = 1;
    for (std::size_t i = 0; i < text_.size();) {
      std::uint32_t code = 0;
      const std::size_t length = DecodeUtf8(std::string_view(text_).substr(i), code);
      if (length == 0) {
        line_ = line;
        Fail("bytes that are not UTF-8");
      }
      if (!IsXmlChar(code)) {
        line_ = line;
        Fail("the character U+" + Hex(code) + ", which XML 1.0 does not allow");
      }
      if (code == '\n') ++line;
      i += length;
    }
  }

  static std::string Hex(std::uint32_t code) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string out;
    // Four digits up to FFFF and six above: 0xB gives "000B", 0x1FFFF gives "01FFFF".
    for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) out += kDigits[(code >> shift) & 0xF];
    return out;
  }

  void ReadDeclaration() {
    // Stops on the blank after "<?xml", because ReadAttributes demands a blank before each
    // attribute.
    at_ += 5;
    const std::size_t end = text_.find("?>", at_);
    if (end == std::string::npos) Fail("the XML declaration does not end");
    XmlElement declaration;
    ReadAttributes(declaration, "?");
    Expect("?>");
    // A declaration without an encoding is accepted, since UTF-8 is what XML assumes then.
    const std::string* encoding = declaration.Attribute("encoding");
    if (encoding != nullptr) {
      const std::string lowered = Lowered(*encoding);
      if (lowered != "utf-8" && lowered != "utf8") {
        Fail("the encoding is " + Printable(*encoding) + ", not UTF-8; convert the file first");
      }
    }
  }

  // Blanks, comments and processing instructions around the root.
  void SkipMisc() {
    while (true) {
      SkipBlanks();
      if (Starts("<!--")) {
        SkipComment();
      } else if (Starts("<?")) {
        SkipProcessingInstruction();
      } else if (Starts("<!DOCTYPE")) {
        Fail("a document type declaration, which XLIFF does not use");
      } else {
        return;
      }
    }
  }

  void SkipComment() {
    // Passing "<!--" first keeps its own dashes from counting as the end, as they would in
    // "<!-->".
    at_ += 4;
    const std::size_t end = text_.find("--", at_);
    if (end == std::string::npos) Fail("the comment does not end");
    // The first "--" has to be the start of "-->", so a comment ending in "--->" is refused too.
    if (text_.compare(end, 3, "-->") != 0) Fail("'--' inside a comment");
    Advance(end + 3);
  }

  void SkipProcessingInstruction() {
    const std::size_t end = text_.find("?>", at_);
    if (end == std::string::npos) Fail("the processing instruction does not end");
    Advance(end + 2);
  }

  // Calls itself through ReadContent for child elements, so the call stack holds the open elements
  // and each end tag is compared with the innermost one.
  XmlElement ReadElement() {
    XmlElement element;
    // Taken before the tag is read, since its attributes may spread over several lines.
    element.line = line_;
    Expect("<");
    element.name = ReadName();
    ReadAttributes(element, "/>");
    if (Starts("/>")) {
      at_ += 2;
      return element;
    }
    Expect(">");
    ReadContent(element);
    Expect("</");
    const std::int64_t end_line = line_;
    if (ReadName() != element.name) {
      line_ = end_line;
      Fail("the end tag does not match <" + Printable(element.name) + "> of line " + std::to_string(element.line));
    }
    SkipBlanks();
    Expect(">");
    return element;
  }

  // Attributes up to (not including) the first of `stops`' characters.
  void ReadAttributes(XmlElement& element, std::string_view stops) {
    while (true) {
      // Noted before the blanks are skipped but judged only after the test for the tag's end:
      // "<a>" needs no blank, while a second attribute right after a closing quote is refused.
      const bool blank = at_ < text_.size() && IsBlank(text_[at_]);
      SkipBlanks();
      if (at_ >= text_.size()) Fail("the tag does not end");
      if (stops.find(text_[at_]) != std::string_view::npos || text_[at_] == '>') return;
      if (!blank) Fail("no blank before the attribute");
      std::string name = ReadName();
      if (element.Attribute(name) != nullptr) Fail("the attribute " + Printable(name) + " twice");
      SkipBlanks();
      Expect("=");
      SkipBlanks();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Fail("an attribute value without quotes");
      const char quote = text_[at_++];
      std::string value;
      while (true) {
        if (at_ >= text_.size()) Fail("the attribute value does not end");
        const char c = text_[at_];
        if (c == quote) break;
        if (c == '<') Fail("'<' in an attribute value");
        // A referenced character is added as it is, so &#10; stays an LF where a raw line end
        // becomes a space, and &quot; does not end the value.
        if (c == '&') {
          ReadReference(value);
        } else {
          // Blanks in attribute values become spaces, as XML says.
          value += IsBlank(c) ? ' ' : c;
          Step();
        }
      }
      ++at_;
      element.attributes.emplace_back(std::move(name), std::move(value));
    }
  }

  void ReadContent(XmlElement& element) {
    // Gathers across comments, CDATA sections and references, so "a<!--x-->b" gives one text node
    // "ab".
    std::string text;
    const auto flush_text = [&] {
      if (!text.empty()) element.children.push_back({std::move(text), std::nullopt});
      text.clear();
    };
    while (true) {
      if (at_ >= text_.size()) Fail("<" + Printable(element.name) + "> of line " + std::to_string(element.line) +
                                    " does not end");
      // The order of these tests matters: a bare "<" also matches the longer openings, so it has
      // to come last among them.
      if (Starts("</")) break;
      if (Starts("<!--")) {
        SkipComment();
      } else if (Starts("<![CDATA[")) {
        at_ += 9;
        const std::size_t end = text_.find("]]>", at_);
        if (end == std::string::npos) Fail("the CDATA section does not end");
        // Copied without resolving references: "&amp;" in a CDATA section stays five characters.
        text.append(text_, at_, end - at_);
        Advance(end + 3);
      } else if (Starts("<?")) {
        SkipProcessingInstruction();
      } else if (Starts("<")) {
        // The text before a child is stored first, which keeps the children in document order.
        flush_text();
        element.children.push_back({"", ReadElement()});
      } else if (Starts("&")) {
        ReadReference(text);
      } else if (Starts("]]>")) {
        Fail("']]>' in text");
      } else {
        text += text_[at_];
        Step();
      }
    }
    flush_text();
  }

  void ReadReference(std::string& out) {
    // The name between "&" and ";" may have at most 11 bytes, so a stray "&" is not paired with a
    // distant ";".
    const std::size_t end = text_.find(';', at_);
    if (end == std::string::npos || end - at_ > 12) Fail("'&' that starts no reference");
    const std::string_view name = std::string_view(text_).substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    if (name.starts_with('#')) {
      const std::optional<std::uint32_t> code = CharacterReference(name.substr(1));
      if (!code || !IsXmlChar(*code)) {
        Fail("the character reference &" + Printable(name) + "; names no character that XML 1.0 allows");
      }
      AppendUtf8(out, *code);
      return;
    }
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kEntities) {
      if (name == entity) {
        out += c;
        return;
      }
    }
    Fail("the entity &" + Printable(name) + "; is not one of XML's own");
  }

  std::string ReadName() {
    const std::size_t start = at_;
    if (at_ >= text_.size() || !IsNameStart(text_[at_])) Fail("a name was expected");
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // at_ may equal the text's size, where nothing matches, but must not exceed it, or compare
  // throws.
  bool Starts(std::string_view what) const { return text_.compare(at_, what.size(), what) == 0; }

  // Leaves line_ alone, so `what` must not contain an LF.
  void Expect(std::string_view what) {
    if (!Starts(what)) Fail("'" + std::string(what) + "' was expected");
    at_ += what.size();
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) Step();
  }

  void Step() {
    if (text_[at_++] == '\n') ++line_;
  }

  // `to` must lie between at_ and the end of the text; the LFs passed over are added to line_.
  void Advance(std::size_t to) {
    line_ += std::count(text_.begin() + static_cast<std::ptrdiff_t>(at_), text_.begin() + static_cast<std::ptrdiff_t>(to),
                        '\n');
    at_ = to;
  }

  // Callers that blame an earlier place set line_ before calling.
  [[noreturn]] void Fail(const std::string& message) const {
    throw Error(path_, "not well-formed XML: " + message, line_);
  }

  std::string text_;
  // Held by reference, so the path must outlive the parser.
  const std::filesystem::path& path_;
  std::size_t at_ = 0;
  std::int64_t line_ = 1;
};

}  // namespace

// The pointer leads into `attributes` and lasts only until that vector changes; null tells a
// missing attribute from an empty one.
const std::string* XmlElement::Attribute(std::string_view attribute_name) const {
  const auto found = std::find_if(attributes.begin(), attributes.end(),
                                  [attribute_name](const auto& attribute) { return attribute.first == attribute_name; });
  return found == attributes.end() ? nullptr : &found->second;
}

XmlElement ReadXml(std::string_view text, const std::filesystem::path& path) { return XmlParser(text, path).Run(); }

}  // namespace lgz::exchange
