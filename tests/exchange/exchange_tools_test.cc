// The translators' files of lgz through the translators' own tools, each
// skipped where it is not installed: gettext's msgfmt, msgunfmt, msgcat and
// msgfilter, Qt's lconvert, the translate toolkit's xliff2po, and Python's
// csv module. What each tool writes from lgz's files imports back to the
// same strings. The sets are the hard strings, repeated texts with other
// translations, strings equal to positions, and the message catalogs of
// this machine.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/path_text.h"
#include "platform/file_system.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;
using exchange::Format;

// Where Debian puts each tool: Qt's are outside PATH.
std::optional<fs::path> FindTool(const std::string& name) {
  std::vector<fs::path> folders = {"/usr/lib/qt6/bin", "/usr/lib/qt5/bin", "/usr/lib/x86_64-linux-gnu/qt5/bin"};
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests read it before any thread starts
  const char* path = std::getenv("PATH");
  std::istringstream entries(path == nullptr ? "/usr/bin" : path);
  for (std::string folder; std::getline(entries, folder, ':');) folders.insert(folders.end() - 3, folder);
  for (const fs::path& folder : folders) {
    std::error_code error;
    if (fs::is_regular_file(folder / name, error)) return folder / name;
  }
  return std::nullopt;
}

// A translation that keeps the line ends at both ends of each string, as
// msgfmt -c wants of a msgstr against its msgid, and names its position, so
// that equal texts have other translations.
std::vector<std::string> TranslatedKeepingEnds(const std::vector<std::string>& strings) {
  std::vector<std::string> translated;
  for (const std::string& text : strings) {
    const std::size_t start = std::min(text.size(), text.find_first_not_of("\r\n"));
    const std::size_t end = text.find_last_not_of("\r\n") + 1;
    const std::string position = std::to_string(translated.size() + 1);
    translated.push_back(text.empty() ? text
                                      : text.substr(0, start) + "\xC2\xAB" + text.substr(start, end - start) +
                                            "\xC2\xBB" + position + text.substr(std::max(start, end)));
  }
  return translated;
}

std::vector<std::string> Upper(std::vector<std::string> strings) {
  for (std::string& text : strings) {
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return strings;
}

std::vector<std::string> WithoutCr(std::vector<std::string> strings) {
  std::erase_if(strings, [](const std::string& text) { return text.find('\r') != std::string::npos; });
  return strings;
}

struct Set {
  std::string name;
  std::vector<std::string> reference;
};

std::vector<Set> Sets() {
  return {{"hard strings", HardStrings(false)},
          {"repeated texts", {"same", "2", "same", "1", "same", "Same", "4", "3", "9"}}};
}

class ExchangeToolsTest : public ::testing::Test {
 protected:
  // Runs `tool` in the folder; false, with the tool's words, when it fails.
  ::testing::AssertionResult Run(const fs::path& tool, const std::vector<std::string>& arguments) {
    const ProgramOutcome outcome = RunProgram(tool, arguments, folder_.path());
    if (outcome.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << PathText(tool) << " failed (" << outcome.status << "): " << outcome.err;
  }

  fs::path Tool(const std::string& name) {
    const std::optional<fs::path> tool = FindTool(name);
    if (!tool) missing_ = name;
    return tool.value_or(fs::path());
  }

  // Why the test is skipped: `tool` stands for those asked for.
  std::string SkipReason(const std::string& tool) const {
    return tool + " is not installed (no " + missing_ + "; scripts/install-deps.sh --exchange)";
  }

  TempFolder folder_;
  ExchangeBench bench_{FileSystem::Default(), folder_.path()};
  std::string missing_;
};

TEST_F(ExchangeToolsTest, MsgfmtAcceptsThePoAndItsCatalogHoldsEachStringUnderItsPosition) {
  const fs::path msgfmt = Tool("msgfmt");
  const fs::path msgunfmt = Tool("msgunfmt");
  if (!missing_.empty()) GTEST_SKIP() << SkipReason("gettext");
  for (const Set& set : Sets()) {
    SCOPED_TRACE(set.name);
    const std::vector<std::string> translation = TranslatedKeepingEnds(set.reference);
    bench_.Export("fr.po", Format::kPo, set.reference, translation);
    ASSERT_TRUE(Run(msgfmt, {"-c", "-o", "fr.mo", "fr.po"}));
    ASSERT_TRUE(Run(msgunfmt, {"-o", "back.po", "fr.mo"}));
    EXPECT_EQ(bench_.Import("back.po", true), SourceOf(translation));
    // Without its references, only by msgctxt.
    EXPECT_EQ(bench_.Import("back.po", false), SourceOf(translation));
  }
}

TEST_F(ExchangeToolsTest, WhatMsgcatAndMsgfilterWriteImportsBack) {
  const fs::path msgcat = Tool("msgcat");
  const fs::path msgfilter = Tool("msgfilter");
  const fs::path tr = Tool("tr");
  if (!missing_.empty()) GTEST_SKIP() << SkipReason("gettext");
  for (const Set& set : Sets()) {
    SCOPED_TRACE(set.name);
    const std::vector<std::string> translation = TranslatedKeepingEnds(set.reference);
    bench_.Export("fr.po", Format::kPo, set.reference, translation);
    ASSERT_TRUE(Run(msgcat, {"-o", "cat.po", "fr.po"}));
    EXPECT_EQ(bench_.Import("cat.po", true), SourceOf(translation));
    ASSERT_TRUE(Run(msgcat, {"--sort-output", "--no-location", "-o", "sorted.po", "fr.po"}));
    EXPECT_EQ(bench_.Import("sorted.po", true), SourceOf(translation));
    ASSERT_TRUE(Run(msgfilter, {"--keep-header", "-i", "fr.po", "-o", "edited.po", PathText(tr), "a-z", "A-Z"}));
    EXPECT_EQ(bench_.Import("edited.po", true), SourceOf(Upper(translation)));
  }
}

TEST_F(ExchangeToolsTest, WhatLconvertWritesImportsBack) {
  const fs::path lconvert = Tool("lconvert");
  if (!missing_.empty()) GTEST_SKIP() << SkipReason("Qt's lconvert");
  for (const Set& set : Sets()) {
    SCOPED_TRACE(set.name);
    const std::vector<std::string> translation = TranslatedKeepingEnds(set.reference);
    bench_.Export("fr.po", Format::kPo, set.reference, translation);
    ASSERT_TRUE(Run(lconvert, {"-i", "fr.po", "-o", "po.ts"}));
    ASSERT_TRUE(Run(lconvert, {"-i", "po.ts", "-o", "back.po"}));
    EXPECT_EQ(bench_.Import("back.po", true), SourceOf(translation));

    // lconvert reads a CR of XLIFF (&#13;) and writes it raw, which every
    // XML reader turns into LF: strings with a CR cannot make the trip.
    const std::vector<std::string> reference = WithoutCr(set.reference);
    const std::vector<std::string> without_cr = TranslatedKeepingEnds(reference);
    bench_.Export("fr.xlf", Format::kXliff, reference, without_cr);
    ASSERT_TRUE(Run(lconvert, {"-i", "fr.xlf", "-o", "xlf.ts"}));
    ASSERT_TRUE(Run(lconvert, {"-i", "xlf.ts", "-o", "back.xlf"}));
    EXPECT_EQ(bench_.Import("back.xlf", true), SourceOf(without_cr));
    EXPECT_TRUE(bench_.summary().warnings.empty());
  }
}

TEST_F(ExchangeToolsTest, WhatXliff2poWritesImportsBack) {
  const fs::path xliff2po = Tool("xliff2po");
  if (!missing_.empty()) GTEST_SKIP() << SkipReason("the translate toolkit's xliff2po");
  for (const Set& set : Sets()) {
    SCOPED_TRACE(set.name);
    const std::vector<std::string> translation = TranslatedKeepingEnds(set.reference);
    bench_.Export("fr.xlf", Format::kXliff, set.reference, translation);
    ASSERT_TRUE(Run(xliff2po, {"-i", "fr.xlf", "-o", "fr.po"}));
    EXPECT_EQ(bench_.Import("fr.po", true), SourceOf(translation));
    EXPECT_TRUE(bench_.summary().warnings.empty());
  }
}

// Python prints the UTF-8 bytes of each target in hex, one to a line.
TEST_F(ExchangeToolsTest, PythonsCsvModuleReadsTheTargetsExactly) {
  const fs::path python = Tool("python3");
  if (!missing_.empty()) GTEST_SKIP() << SkipReason("python3");
  for (const Set& set : Sets()) {
    SCOPED_TRACE(set.name);
    const std::vector<std::string> translation = Translated(set.reference);
    bench_.Export("fr.csv", Format::kCsv, set.reference, translation);
    ASSERT_TRUE(Run(python, {"-c",
                             "import csv, sys\n"
                             "with open('fr.csv', newline='', encoding='utf-8') as f:\n"
                             "  rows = list(csv.DictReader(f))\n"
                             "with open('targets', 'w') as out:\n"
                             "  for row in rows: print(row['location'], row['target'].encode().hex(), file=out)\n"}));
    std::string expected;
    for (std::size_t i = 0; i < translation.size(); ++i) {
      std::ostringstream hex;
      for (const char c : translation[i]) {
        hex << "0123456789abcdef"[(static_cast<unsigned char>(c) >> 4)] << "0123456789abcdef"[c & 0xF];
      }
      expected += std::to_string(i + 1) + " " + hex.str() + "\n";
    }
    EXPECT_EQ(ReadFile(folder_ / "targets"), expected);
  }
}

// The message catalogs of this machine, their singular entries as a
// reference and its translation, through every tool.
TEST_F(ExchangeToolsTest, RealCatalogsComeBackThroughEveryTool) {
  const fs::path msgunfmt = Tool("msgunfmt");
  const fs::path msgfmt = Tool("msgfmt");
  const fs::path msgcat = Tool("msgcat");
  const fs::path lconvert = Tool("lconvert");
  const fs::path xliff2po = Tool("xliff2po");
  const std::optional<fs::path> system_python = fs::exists("/usr/bin/python3") ? std::optional<fs::path>("/usr/bin/python3") : std::nullopt;
  if (!missing_.empty()) GTEST_SKIP() << SkipReason("a tool");
  std::vector<fs::path> catalogs;
  std::error_code error;
  for (const char* name : {"fr/LC_MESSAGES/coreutils.mo", "de/LC_MESSAGES/apt.mo", "ja/LC_MESSAGES/bash.mo",
                           "ru/LC_MESSAGES/tar.mo", "fr/LC_MESSAGES/bash.mo"}) {
    if (fs::is_regular_file(fs::path("/usr/share/locale") / name, error)) catalogs.push_back(fs::path("/usr/share/locale") / name);
  }
  if (catalogs.empty()) GTEST_SKIP() << "no message catalogs of coreutils, apt, bash or tar in /usr/share/locale";
  if (!system_python) GTEST_SKIP() << "no /usr/bin/python3 for the translate toolkit";
  for (const fs::path& catalog : catalogs) {
    SCOPED_TRACE(PathText(catalog));
    ASSERT_TRUE(Run(msgunfmt, {"-o", "catalog.po", PathText(catalog)}));
    // The singular, untranslated-free entries without a context, written as
    // language sources by the translate toolkit's own PO reader.
    ASSERT_TRUE(Run(*system_python,
                    {"-c",
                     "from translate.storage import po\n"
                     "pairs = [(u.source, u.target) for u in po.pofile.parsefile('catalog.po').units\n"
                     "         if not u.isheader() and not u.hasplural() and not u.getcontext() and u.target\n"
                     "         and '\\0' not in u.source + u.target][:3000]\n"
                     "def source(texts):\n"
                     "  return (str(len(texts)) + '\\r\\n' + ''.join('\"' + t.replace('\"', '\"\"') + '\"\\r\\n'\n"
                     "          for t in texts)).encode()\n"
                     "open('EN.TXT', 'wb').write(source([p[0] for p in pairs]))\n"
                     "open('FR.TXT', 'wb').write(source([p[1] for p in pairs]))\n"
                     "pairs = [p for p in pairs if '\\r' not in p[0] + p[1]]\n"
                     "open('EN-LF.TXT', 'wb').write(source([p[0] for p in pairs]))\n"
                     "open('FR-LF.TXT', 'wb').write(source([p[1] for p in pairs]))\n"}));
    const std::string translation = ReadFile(folder_ / "FR.TXT");
    const auto export_to = [&](const std::string& file, Format format) {
      exchange::ExportOptions options;
      options.reference = folder_ / "EN.TXT";
      options.translation = folder_ / "FR.TXT";
      options.format = format;
      std::vector<Warning> warnings;
      exchange::ExportStrings(options, folder_ / file, warnings);
    };
    export_to("fr.po", Format::kPo);
    ASSERT_TRUE(Run(msgfmt, {"-c", "-o", "fr.mo", "fr.po"}));
    ASSERT_TRUE(Run(msgunfmt, {"-o", "unfmt.po", "fr.mo"}));
    EXPECT_EQ(bench_.Import("unfmt.po", true), translation);
    ASSERT_TRUE(Run(msgcat, {"--sort-output", "-o", "cat.po", "fr.po"}));
    EXPECT_EQ(bench_.Import("cat.po", true), translation);
    ASSERT_TRUE(Run(lconvert, {"-i", "fr.po", "-o", "po.ts"}));
    ASSERT_TRUE(Run(lconvert, {"-i", "po.ts", "-o", "back.po"}));
    EXPECT_EQ(bench_.Import("back.po", true), translation);
    export_to("fr.xlf", Format::kXliff);
    ASSERT_TRUE(Run(xliff2po, {"-i", "fr.xlf", "-o", "xliff.po"}));
    EXPECT_EQ(bench_.Import("xliff.po", true), translation);
    // lconvert loses the CRs of XLIFF (see above): the strings without.
    for (const char* name : {"EN", "FR"}) {
      fs::copy_file(folder_ / (std::string(name) + "-LF.TXT"), folder_ / (std::string(name) + ".TXT"),
                    fs::copy_options::overwrite_existing);
    }
    export_to("fr.xlf", Format::kXliff);
    ASSERT_TRUE(Run(lconvert, {"-i", "fr.xlf", "-o", "xlf.ts"}));
    ASSERT_TRUE(Run(lconvert, {"-i", "xlf.ts", "-o", "back.xlf"}));
    EXPECT_EQ(bench_.Import("back.xlf", true), ReadFile(folder_ / "FR.TXT"));
  }
}

}  // namespace
}  // namespace lgz::testing
