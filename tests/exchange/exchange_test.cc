// The translators' formats in memory: tables of hard strings through export
// and import for each format, the refusals of export, broken inputs with
// their messages, entries that tools moved, and random sets.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/error.h"
#include "format/path_text.h"
#include "jobs/exchange/export_strings.h"
#include "jobs/exchange/import_strings.h"
#include "platform/testing/memory_file_system.h"
#include "tests/exchange/exchange_fixture.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;
using exchange::Format;

// Whether `text` holds `part`, saying what it holds when it does not.
::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
  // Returns an AssertionResult instead of a bool, so that a failing EXPECT_TRUE shows both texts.
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << text << "' does not hold '" << part << "'";
}

// `text` with the paths in the folder "work" written with "/", as the
// expected messages are, whatever separator the system puts there.
std::string WithSlashes(std::string text) {
  // Appending an empty name adds the system's separator, so this is the prefix exactly as messages
  // hold it, such as "work/".
  const std::string folder = PathText(fs::path("work") / "");
  // The search goes on one past the last match. Where the separator already is "/", the
  // replacement equals what it replaces, and searching from `at` again would find it for ever.
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
    text.replace(at, folder.size(), "work/");
  }
  return text;
}

// The file's extension matters as much as the format: export is told the format, while import has
// to take it from the name.
struct FormatCase {
  Format format;
  std::string file;
};

const FormatCase kFormats[] = {{Format::kPo, "fr.po"}, {Format::kXliff, "fr.xlf"}, {Format::kCsv, "fr.csv"}};

// Keeps all files in memory. `memory_` and `bench_` work on the same files, so a test can put in a
// file by hand and import it through the bench, or export and then look at the bytes.
class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() { memory_.AddFolder("work"); }

  // What importing `content` as `file` throws, or "" when it does not.
  std::string ImportFailure(const std::string& file, const std::string& content, bool with_reference = false) {
    memory_.SetFile(bench_ / file, content);
    exchange::ImportOptions options;
    options.input = bench_ / file;
    // EN.TXT is not written here; the test must have put it in place.
    if (with_reference) options.reference = bench_ / "EN.TXT";
    try {
      // An import fails in two ways: input that cannot be parsed throws, while entries that cannot
      // be placed are collected in the summary. Both are turned into one text here, the collected
      // ones with a line end after each, so a table of cases need not know which way applies.
      const exchange::ImportSummary summary = exchange::ImportStrings(options, [](std::string_view) {}, memory_);
      std::string errors;
      for (const Error& error : summary.errors) errors += std::string(error.what()) + "\n";
      return WithSlashes(errors);
    } catch (const Error& error) {
      return WithSlashes(error.what());
    }
  }

  // Overwrites EN.TXT and FR.TXT, exports to a sink that drops the text, and returns the error's
  // message, or "" when the export goes through.
  std::string ExportFailure(Format format, const std::vector<std::string>& reference,
                            const std::vector<std::string>& translation, const std::string& encoding = "UTF-8") {
    memory_.SetFile(bench_ / "EN.TXT", SourceOf(reference));
    memory_.SetFile(bench_ / "FR.TXT", SourceOf(translation));
    exchange::ExportOptions options;
    options.reference = bench_ / "EN.TXT";
    options.translation = bench_ / "FR.TXT";
    options.format = format;
    options.encoding = encoding;
    try {
      exchange::ExportStrings(options, [](std::string_view) {}, memory_);
    } catch (const Error& error) {
      return WithSlashes(error.what());
    }
    return "";
  }

  MemoryFileSystem memory_;
  // Holds a reference to `memory_`, which is therefore declared before it and outlives it.
  ExchangeBench bench_{memory_, "work"};
};

// Each file is imported with the reference and without. Both can give the whole source back only
// because the last hard string is not empty: PO leaves out empty reference texts, and without a
// reference the count ends at the last entry.
TEST_F(ExchangeTest, HardStringsComeBackExactlyThroughEachFormat) {
  for (const auto& [format, file] : kFormats) {
    SCOPED_TRACE(file);
    const std::vector<std::string> reference = HardStrings(format != Format::kXliff);
    const std::vector<std::string> translation = Translated(reference);
    bench_.Export(file, format, reference, translation);
    EXPECT_EQ(bench_.Import(file, true), SourceOf(translation));
    EXPECT_EQ(bench_.Import(file, false), SourceOf(translation));
    // Speaks of the import just before it, the one without a reference.
    EXPECT_TRUE(bench_.summary().warnings.empty());

    // The translation's texts, the reference's, and the reference again as
    // the translation, whose strings equal their sources.
    bench_.Export(file, format, reference, reference);
    // A translation equal to its source must come back as a translation, not be taken for an
    // untranslated entry.
    EXPECT_EQ(bench_.Import(file, true), SourceOf(reference));
  }
}

// A template imports as four empty strings, not as none. In PO the entries for strings 2 and 4 are
// absent, and the reference supplies their places. With `fill` the empty results take the
// reference's text, which gives the reference itself.
TEST_F(ExchangeTest, TemplatesHoldEveryPositionAndNoTranslation) {
  const std::vector<std::string> reference = {"one", "", "three", ""};
  for (const auto& [format, file] : kFormats) {
    SCOPED_TRACE(file);
    bench_.Export(file, format, reference, std::nullopt);
    EXPECT_EQ(bench_.Import(file, true), SourceOf({"", "", "", ""}));
    exchange::ImportOptions fill;
    fill.fill = true;
    EXPECT_EQ(bench_.Import(file, true, fill), SourceOf(reference));
  }
}

TEST_F(ExchangeTest, PoLeavesOutEmptyReferenceTextsAndImportRestoresThem) {
  bench_.Export("fr.po", Format::kPo, {"", "a", ""}, std::vector<std::string>{"", "b", ""});
  const std::string po = *memory_.File(bench_ / "fr.po");
  EXPECT_EQ(po.find("msgctxt"), po.rfind("msgctxt")) << po;
  EXPECT_TRUE(Holds(po, "#: EN.TXT:3\nmsgctxt \"2\"\nmsgid \"a\"\nmsgstr \"b\"\n"));
  EXPECT_EQ(bench_.Import("fr.po", true), SourceOf({"", "b", ""}));
  // Without the reference the count ends at the last entry.
  EXPECT_EQ(bench_.Import("fr.po", false), SourceOf({"", "b"}));
}

TEST_F(ExchangeTest, ExportRefusesWhatTheFormatCannotHoldNamingTheLine) {
  struct Refusal {
    Format format;
    std::vector<std::string> reference;
    std::vector<std::string> translation;
    std::string encoding;
    std::string expected;
  };
  const Refusal refusals[] = {
      {Format::kPo, {"a", ""}, {"x", "y"}, "UTF-8", "work/FR.TXT:3: string 2 is translated, but its reference text is empty"},
      {Format::kXliff, {"a", "b\x01"}, {"x", "y"}, "UTF-8", "work/EN.TXT:3: string 2 holds a control character"},
      {Format::kXliff, {"a", "b"}, {"x", "y\r\nz\x1B"}, "UTF-8", "work/FR.TXT:4: string 2 holds a control character"},
      {Format::kXliff, {"\xEF\xBF\xBF"}, {"x"}, "UTF-8", "work/EN.TXT:2: string 1 holds a control character or non"},
      {Format::kCsv, {"a", "caf\xE9"}, {"x", "y"}, "UTF-8", "work/EN.TXT:3: string 2: "},
      {Format::kPo, {"a"}, {"x", "y"}, "UTF-8", "work/FR.TXT: it has 2 strings, but its reference work/EN.TXT has 1"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.expected);
    EXPECT_TRUE(Holds(ExportFailure(refusal.format, refusal.reference, refusal.translation, refusal.encoding), refusal.expected));
  }
}

TEST_F(ExchangeTest, SourcesInACodePageAreExportedAsUtf8AndImportedBack) {
  // In CP1252 the byte 0xE9 is an e with an acute accent and 0x80 is the euro sign, which become
  // two and three bytes in UTF-8.
  const std::vector<std::string> cp1252 = {"\xE9t\xE9 \x80"};
  memory_.SetFile(bench_ / "EN.TXT", SourceOf(cp1252));
  exchange::ExportOptions options;
  options.reference = bench_ / "EN.TXT";
  options.format = Format::kCsv;
  options.encoding = "CP1252";
  std::string csv;
  exchange::ExportStrings(options, [&csv](std::string_view text) { csv += text; }, memory_);
  EXPECT_EQ(csv, "location,source,target\r\n1,\xC3\xA9t\xC3\xA9 \xE2\x82\xAC,\r\n");

  memory_.SetFile(bench_ / "fr.csv", "location,source,target\r\n1,\xC3\xA9t\xC3\xA9 \xE2\x82\xAC,\xC3\xA0 \xE2\x82\xAC\r\n");
  exchange::ImportOptions back;
  // The two encodings serve different ends. The reference is decoded with `reference_encoding`, so
  // that its text can be compared with the file's UTF-8 source column; the result is written in
  // `encoding`.
  back.reference_encoding = "CP1252";
  back.encoding = "CP1252";
  EXPECT_EQ(bench_.Import("fr.csv", true, back), SourceOf({"\xE0 \x80"}));
  back.encoding = "ISO-8859-1";  // which has no euro sign
  // Imports the same file with default options and without fault, so the error expected below
  // comes from the target encoding and not from the file.
  EXPECT_EQ(ImportFailure("fr.csv", *memory_.File(bench_ / "fr.csv")), "");
  // Import() took its options by value, so the input it set is not in `back` and has to be given
  // here.
  back.input = bench_ / "fr.csv";
  EXPECT_THROW(exchange::ImportStrings(back, [](std::string_view) {}, memory_), Error);
}

// `file` selects the parser by its extension, and `expected` leaves out the folder, which the test
// puts in front.
struct Broken {
  std::string file;
  std::string content;
  std::string expected;  // "LINE: message"
};

TEST_F(ExchangeTest, BrokenInputIsAnErrorNamingTheFileAndLine) {
  const Broken broken[] = {
      {"a.po", "msgid \"a\"\n", "a.po:1: the entry ends without a msgstr"},
      {"a.po", "msgstr \"x\"\n", "a.po:1: msgstr without a msgid before it"},
      {"a.po", "msgid \"a\nmsgstr \"b\"\n", "a.po:1: the string does not end on its line"},
      {"a.po", "msgid \"a\" x\nmsgstr \"\"\n", "a.po:1: text after the string"},
      {"a.po", "msgid \"\\q\"\nmsgstr \"\"\n", "a.po:1: the escape '\\q' is not C's"},
      {"a.po", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"\"\n", "a.po:2: plural forms"},
      {"a.po", "\n\nmsgfoo \"a\"\n", "a.po:3: 'msgfoo' is no PO keyword"},
      {"a.po", "\"a\"\n", "a.po:1: a string that belongs to no msgid"},
      {"a.po", "msgid\nmsgstr \"\"\n", "a.po:1: a keyword without its string"},
      {"a.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "a.po:1: the charset is iso-8859-1, not UTF-8"},
      {"a.po", "msgid \"a\"\n# c\nmsgstr \"\"\n", "a.po:2: a comment inside an entry"},
      {"a.xlf", "<xliff>\n<file>\n", "a.xlf:3: not well-formed XML: <file> of line 2 does not end"},
      {"a.xlf", "<xliff>\n<file>\n</body>\n</xliff>", "a.xlf:3: not well-formed XML: the end tag does not match <file>"},
      {"a.xlf", "<xliff>\n&bogus;</xliff>", "a.xlf:2: not well-formed XML: the entity &bogus; is not one of XML's own"},
      {"a.xlf", "<xliff a='1'\n a=\"2\"/>", "a.xlf:2: not well-formed XML: the attribute a twice"},
      {"a.xlf", "<xliff>\n\n\x01</xliff>", "a.xlf:3: not well-formed XML: the character U+0001"},
      {"a.xlf", "<xliff>\xC3(</xliff>", "a.xlf:1: not well-formed XML: bytes that are not UTF-8"},
      {"a.xlf", "<xliff>&#0;</xliff>", "a.xlf:1: not well-formed XML: the character reference &#0; names no"},
      {"a.xlf", "<!DOCTYPE x [<!ENTITY a 'b'>]><xliff/>", "a.xlf:1: not well-formed XML: a document type declaration"},
      {"a.xlf", "<xliff/>\n<xliff/>", "a.xlf:2: not well-formed XML: text after the root element"},
      {"a.xlf", "<xliff>]]></xliff>", "a.xlf:1: not well-formed XML: ']]>' in text"},
      {"a.xlf", "<xliff><a b=c/></xliff>", "a.xlf:1: not well-formed XML: an attribute value without quotes"},
      {"a.xlf", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><xliff/>", "a.xlf:1: not well-formed XML: the encoding is UTF-16"},
      {"a.xlf", "<TS/>", "a.xlf:1: the root element is <TS>, not <xliff>"},
      {"a.xlf", "<xliff>\n<trans-unit id=\"1\"><target>x</target></trans-unit></xliff>",
       "a.xlf:2: <trans-unit> without a <source>"},
      {"a.xlf", "<xliff><trans-unit id=\"1\">\n<source>a <g id=\"1\">b</g></source></trans-unit></xliff>",
       "a.xlf:2: markup <g> inside <source>"},
      {"a.csv", "", "a.csv:1: no header row"},
      {"a.csv", "id,text\r\n", "a.csv:1: the header row must name the columns location, source and target"},
      {"a.csv", "location,source,target\r\n1,a,b\r\n2,a\r\n", "a.csv:3: a row of 2 fields, but the header has 3"},
      {"a.csv", "location,source,target\r\n1,\"a\r\n\r\nb,c\r\n", "a.csv:2: the quoted field does not end"},
      {"a.csv", "location,source,target\r\n1,\"a\"b,c\r\n", "a.csv:2: text after the closing quote"},
      {"a.csv", "location,source,target\r\n1,a\"b,c\r\n", "a.csv:2: a quote inside a field that is not quoted"},
      {"a.txt", "1\r\n\"a\"\r\n", "a.txt: neither its name nor its content says"},
  };
  for (const Broken& input : broken) {
    SCOPED_TRACE(input.content);
    EXPECT_TRUE(Holds(ImportFailure(input.file, input.content), "work/" + input.expected));
  }
}

TEST_F(ExchangeTest, TheFormatComesFromTheContentWhereTheNameSaysNothing) {
  // Each of the four contents holds one string whose translation is "b", so the result is the same
  // whichever parser is chosen.
  const std::string po = "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\n";
  const std::string xliff = "<xliff><trans-unit id=\"1\"><source>a</source><target>b</target></trans-unit></xliff>";
  const std::string csv = "location,source,target\n1,a,b\n";
  // XLIFF 2.0 has <unit> and <segment> where 1.x has <trans-unit>, and here the position is in the
  // unit's name; its id, "u", is no number.
  const std::string xliff2 =
      "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\"><file id=\"f\"><unit id=\"u\" "
      "name=\"1\"><segment><source>a</source><target>b</target></segment></unit></file></xliff>";
  for (const std::string& content : {po, xliff, csv, xliff2}) {
    // The name has no extension, and each round replaces the file of the one before.
    memory_.SetFile(bench_ / "from-tool", content);
    EXPECT_EQ(bench_.Import("from-tool", false), SourceOf({"b"})) << content;
  }
}

// Entries as tools leave them: sorted, merged, their positions moved into
// references, joined or dropped.
TEST_F(ExchangeTest, EntriesThatToolsMovedFindTheirPositions) {
  // Lines 2 to 7 of EN.TXT.
  memory_.SetFile(bench_ / "EN.TXT", SourceOf({"a", "b", "a", "a", "3", ""}));
  const std::string po =
      "#: 2\nmsgid \"b\"\nmsgstr \"B\"\n\n"                    // a bare reference
      "#: EN.TXT:2\nmsgid \"a\"\nmsgstr \"A1\"\n\n"            // a reference to the line
      "#: 3\nmsgctxt \"3\"\n\"3\"\nmsgid \"a\"\nmsgstr \"A3\"\n\n"  // a joined context
      "msgctxt \"4\"\nmsgid \"a\"\nmsgstr \"A4\"\n\n"
      "msgid \"3\"\nmsgstr \"three\"\n";                       // its id dropped
  memory_.SetFile(bench_ / "moved.po", po);
  // The sixth string has no entry; it is empty in the reference and comes back empty.
  EXPECT_EQ(bench_.Import("moved.po", true), SourceOf({"A1", "B", "A3", "A4", "three", ""}));
}

TEST_F(ExchangeTest, EntriesThatCannotBePlacedAreErrorsEachNamed) {
  memory_.SetFile(bench_ / "EN.TXT", SourceOf({"a", "b", "a", "a"}));
  struct Case {
    std::string po;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\n"
       "msgctxt \"2\"\nmsgid \"b\"\nmsgstr \"\"\n",
       {"x.po:4: position 1 is given twice: also on line 1\n", "EN.TXT:4: string 3 is not in work/x.po\n",
        "EN.TXT:5: string 4 is not in work/x.po\n"}},
      {"msgctxt \"2\"\nmsgid \"c\"\nmsgstr \"\"\n",
       {"x.po:1: the source text differs from work/EN.TXT:3: the file was made from another reference\n"}},
      {"msgctxt \"9\"\nmsgid \"c\"\nmsgstr \"\"\n", {"x.po:1: position 9 is beyond the 4 strings of work/EN.TXT\n"}},
      {"msgctxt \"two\"\nmsgid \"b\"\nmsgstr \"\"\n", {"x.po:1: the position 'two' is not a string number\n"}},
      {"msgid \"a\"\nmsgstr \"\"\n",
       {"x.po:1: its source text is that of 3 strings of work/EN.TXT (lines 2, 4, 5) and its position does not say "
        "which\n"}},
      {"msgid \"z\"\nmsgstr \"\"\n", {"x.po:1: no string of work/EN.TXT has its source text, and it gives no position\n"}},
  };
  for (const Case& input : cases) {
    SCOPED_TRACE(input.po);
    const std::string errors = ImportFailure("x.po", input.po, true);
    // Only the listed errors are looked for; strings that the short inputs leave out cause others
    // besides.
    for (const std::string& expected : input.expected) EXPECT_TRUE(Holds(errors, expected));
  }
  // Without a reference there are no texts to search, so an entry has to give its own position.
  EXPECT_TRUE(Holds(ImportFailure("y.po", "msgid \"a\"\nmsgstr \"\"\n"),
                    "y.po:1: the entry gives no position; give the reference"));
  EXPECT_TRUE(Holds(ImportFailure("y.po", "msgctxt \"2\"\nmsgid \"a\"\nmsgstr \"\"\n#: 2\nmsgid \"b\"\nmsgstr \"\"\n"), "y.po:4: position 2 is given twice: also on line 1"));
}

TEST_F(ExchangeTest, FuzzyEntriesAreTakenWithAWarningOrLeftOut) {
  memory_.SetFile(bench_ / "EN.TXT", SourceOf({"a", "b"}));
  memory_.SetFile(bench_ / "f.po",
                  "#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\n#, c-format, fuzzy\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"A\"\n\n"
                  "#~ msgid \"old\"\n#~ msgstr \"OLD\"\n\nmsgctxt \"2\"\nmsgid \"b\"\nmsgstr \"B\"\n");
  // In XLIFF the target's state takes the place of the flag: "needs-review-translation" counts as
  // fuzzy, "translated" does not.
  memory_.SetFile(bench_ / "f.xlf",
                  "<xliff><trans-unit id=\"1\"><source>a</source><target state=\"needs-review-translation\">A</target>"
                  "</trans-unit>\n<trans-unit id=\"2\"><source>b</source><target state=\"translated\">B</target>"
                  "</trans-unit></xliff>");
  for (const auto& [file, line] : {std::pair{"f.po", 5}, std::pair{"f.xlf", 1}}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(bench_.Import(file, true), SourceOf({"A", "B"}));
    ASSERT_EQ(bench_.summary().warnings.size(), 1U);
    EXPECT_EQ(bench_.summary().warnings[0].line, line);
    EXPECT_TRUE(Holds(bench_.summary().warnings[0].message, "imported as it is"));
    exchange::ImportOptions options;
    // Left out, string 1 is empty but keeps its place; with `fill` as well, it is treated like an
    // untranslated one and takes the reference's "a".
    options.leave_out_fuzzy = true;
    EXPECT_EQ(bench_.Import(file, true, options), SourceOf({"", "B"}));
    options.fill = true;
    EXPECT_EQ(bench_.Import(file, true, options), SourceOf({"a", "B"}));
  }
}

TEST_F(ExchangeTest, PoLinesEndAtLfOnlyAndCrLfFilesRead) {
  // The literal is split before "b" because a hexadecimal escape takes in all the hex digits that
  // follow, and "b" is one. U+2028 and U+0085 end a line for some Unicode-aware readers; here they
  // must stay inside the string, while the CR before each LF must not become part of it.
  memory_.SetFile(bench_ / "EN.TXT", SourceOf({"a\xE2\x80\xA8" "b"}));
  memory_.SetFile(bench_ / "l.po", "msgctxt \"1\"\r\nmsgid \"a\xE2\x80\xA8" "b\"\r\nmsgstr \"x\xE2\x80\xA8\xC2\x85y\"\r\n");
  EXPECT_EQ(bench_.Import("l.po", true), SourceOf({"x\xE2\x80\xA8\xC2\x85y"}));
}

// Covers both ways to fail: the first import throws because the entry has no msgstr, the second
// returns its errors. These are two, the differing source text and string 1 left without an entry.
TEST_F(ExchangeTest, NothingIsWrittenWhenTheInputIsBroken) {
  memory_.SetFile(bench_ / "OUT.TXT", "old");
  memory_.SetFile(bench_ / "bad.po", "msgid \"a\"\n");
  exchange::ImportOptions options;
  options.input = bench_ / "bad.po";
  EXPECT_THROW(exchange::ImportStrings(options, bench_ / "OUT.TXT", memory_), Error);
  memory_.SetFile(bench_ / "EN.TXT", SourceOf({"a"}));
  memory_.SetFile(bench_ / "bad.po", "msgctxt \"1\"\nmsgid \"other\"\nmsgstr \"\"\n");
  options.reference = bench_ / "EN.TXT";
  EXPECT_EQ(exchange::ImportStrings(options, bench_ / "OUT.TXT", memory_).errors.size(), 2U);
  EXPECT_EQ(memory_.File(bench_ / "OUT.TXT"), "old");
  // OUT.TXT, bad.po and EN.TXT; a temporary file left by either import would be a fourth.
  EXPECT_EQ(memory_.Files().size(), 3U);
}

// Random sets: strings of characters weighted towards each format's syntax,
// repeated texts, texts equal to positions, empty ones.
class RandomSets {
 public:
  // The generator's state moves on with each draw, so the sets depend on the seed and on the order
  // of the calls.
  explicit RandomSets(unsigned seed) : random_(seed) {}

  // Of ten draws, one repeats an earlier string, one gives a number, one an empty string, and the
  // rest random text. A repeat drawn while the list is still empty becomes text too.
  std::vector<std::string> Strings(std::size_t count, bool controls) {
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < count; ++i) {
      const int kind = Below(10);
      if (kind == 0 && !strings.empty()) {
        strings.push_back(strings[static_cast<std::size_t>(Below(static_cast<int>(strings.size())))]);
      } else if (kind == 1) {
        // Gives 0 to count + 1, so the number may equal a real position or lie just outside the
        // valid ones at either end.
        strings.push_back(std::to_string(Below(static_cast<int>(count) + 2)));
      } else if (kind == 2) {
        strings.emplace_back();
      } else {
        strings.push_back(Text(controls));
      }
    }
    return strings;
  }

 private:
  // Joins up to eleven pieces, possibly none, so that syntax characters meet in unplanned ways,
  // such as a lone CR before an LF.
  std::string Text(bool controls) {
    // 0x7F is here and not tied to `controls`, as XML 1.0 can hold it; the characters below 0x20
    // drawn further down are those it cannot, apart from tab, CR and LF.
    static const std::vector<std::string> kPieces = {
        "\"", ",", "\\", "\t", "\r", "\n", "\r\n", " ", "<", ">", "&", "]]>", "msgid ", "#: ", "%s", "{0}",
        "\xC3\xA9", "\xE2\x80\xA8", "\xF0\x9F\x98\x80", "a", "Z", "0", "\x7F"};
    std::string text;
    for (int n = Below(12); n > 0; --n) {
      if (controls && Below(20) == 0) {
        text += static_cast<char>(Below(0x20));
      } else {
        text += kPieces[static_cast<std::size_t>(Below(static_cast<int>(kPieces.size())))];
      }
    }
    return text;
  }

  // A number from 0 to limit - 1. The distribution includes both its ends, hence the - 1, and
  // `limit` must be at least 1.
  int Below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }

  std::mt19937 random_;
};

TEST_F(ExchangeTest, RandomSetsComeBackExactlyThroughEachFormat) {
  // A fixed seed, so that a failing round comes back on the next run with the same standard
  // library.
  RandomSets sets(20240611);
  for (int round = 0; round < 60; ++round) {
    for (const auto& [format, file] : kFormats) {
      // The round is also the number of strings, from 0 to 59, so sources without any string take
      // part.
      const std::vector<std::string> reference = sets.Strings(static_cast<std::size_t>(round), format != Format::kXliff);
      // As many strings as the reference has, because export refuses a translation with another
      // count.
      std::vector<std::string> translation = sets.Strings(reference.size(), format != Format::kXliff);
      // PO holds no translation of an empty reference text.
      for (std::size_t i = 0; i < reference.size(); ++i) {
        if (format == Format::kPo && reference[i].empty()) translation[i].clear();
      }
      SCOPED_TRACE(file + " round " + std::to_string(round));
      bench_.Export(file, format, reference, translation);
      // Imported with the reference, since a random set may end in empty strings, which PO leaves
      // out and only the reference can restore. The first failure ends the test, and the trace
      // names its file and round.
      ASSERT_EQ(bench_.Import(file, true), SourceOf(translation));
    }
  }
}

}  // namespace
}  // namespace lgz::testing
