// lgz export and lgz import on the command line: what they print, write and
// refuse.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

// What one run left behind: the value returned by cli::Run() and all it wrote to each of its two
// output streams.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line inside the test's process, on a fresh folder for each test that holds a
// reference and its translation.
class ExchangeCliTest : public ::testing::Test {
 protected:
  ExchangeCliTest() {
    WriteFile(folder_ / "EN.TXT", SourceOf({"Yes, no", "", "Line\r\nend"}));
    WriteFile(folder_ / "FR.TXT", SourceOf({"Oui, non", "", "Ligne\r\nfin"}));
  }

  // The working directory is switched to the folder for the run, so that arguments and messages
  // can use bare names such as EN.TXT. It belongs to the whole process and is therefore put back
  // before the result is returned. `input` stands in for standard input.
  Outcome Lgz(const std::vector<std::string>& arguments, const std::string& input = "") {
    const fs::path before = fs::current_path();
    fs::current_path(folder_.path());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::Run(arguments, out, err, in);
    fs::current_path(before);
    return {status, out.str(), err.str()};
  }

  TempFolder folder_;
};

// The extension of the file's name alone selects the format in both directions. The reference
// option is given as two arguments on export and with "=" on import, so both spellings are
// covered.
TEST_F(ExchangeCliTest, ExportThenImportGivesTheTranslationBack) {
  for (const std::string file : {"fr.po", "fr.xlf", "fr.csv"}) {
    SCOPED_TRACE(file);
    const Outcome exported = Lgz({"export", "--reference", "EN.TXT", "FR.TXT", "-o", file, "--language", "fr"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    // Without -v a successful run prints nothing at all; the summary line below comes from -v and
    // goes to the error stream.
    EXPECT_EQ(exported.out + exported.err, "");
    const Outcome imported = Lgz({"-v", "import", "--reference=EN.TXT", file, "-o", "BACK.TXT"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, file + " -> BACK.TXT: 3 strings\n");
    EXPECT_EQ(ReadFile(folder_ / "BACK.TXT"), ReadFile(folder_ / "FR.TXT"));
  }
}

// With "-" there is no file name to take the format from: export is told it, and import has to
// find it in the content.
TEST_F(ExchangeCliTest, TemplatesGoToStandardOutputAndComeFromStandardInput) {
  const Outcome exported = Lgz({"export", "--reference", "EN.TXT", "--format", "csv", "-o", "-"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  // Fields are quoted only where they hold a comma or a line end, and the empty string keeps its
  // row, "2,,". The target column is empty throughout, as no translation was given.
  EXPECT_EQ(exported.out, "location,source,target\r\n1,\"Yes, no\",\r\n2,,\r\n3,\"Line\r\nend\",\r\n");
  // --fill replaces the empty targets with the reference's strings, so an untouched template gives
  // EN.TXT back.
  const Outcome imported = Lgz({"import", "--reference", "EN.TXT", "--fill", "-", "-o", "-"}, exported.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, ReadFile(folder_ / "EN.TXT"));
}

// Both entries have a usable position but a source text that was cut short, "Yes" for "Yes, no". A
// refused entry does not count for its position, so string 1 and string 3 are also reported as not
// in the file. String 2 is empty in the reference and needs no entry.
TEST_F(ExchangeCliTest, ImportReportsEveryFaultAndWritesNothing) {
  WriteFile(folder_ / "other.po",
            "msgctxt \"1\"\nmsgid \"Yes\"\nmsgstr \"Oui\"\n\nmsgctxt \"3\"\nmsgid \"Line\"\nmsgstr \"\"\n");
  const Outcome run = Lgz({"import", "--reference", "EN.TXT", "other.po", "-o", "FR.TXT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "other.po:1: the source text differs from EN.TXT:2: the file was made from another reference\n"
            "other.po:5: the source text differs from EN.TXT:4: the file was made from another reference\n"
            "EN.TXT:2: string 1 is not in other.po\n"
            "EN.TXT:4: string 3 is not in other.po\n"
            "other.po: nothing written\n");
  // The output named an existing file; it must keep its old content, not be emptied or cut.
  EXPECT_EQ(ReadFile(folder_ / "FR.TXT"), SourceOf({"Oui, non", "", "Ligne\r\nfin"}));
}

// The file holds an entry for string 1 only. Against the reference that is an error, because
// string 3 is missing; without a reference the count ends at the last entry, and the same file
// imports as a source of one string.
TEST_F(ExchangeCliTest, FuzzyEntriesWarnAndWithWerrorWriteNothing) {
  WriteFile(folder_ / "fuzzy.po", "#, fuzzy\nmsgctxt \"1\"\nmsgid \"Yes, no\"\nmsgstr \"Oui\"\n");
  const Outcome taken = Lgz({"import", "--reference", "EN.TXT", "fuzzy.po", "-o", "OUT.TXT"});
  EXPECT_EQ(taken.status, 1);  // the reference's string 3 is missing
  const Outcome run = Lgz({"import", "fuzzy.po", "-o", "OUT.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "fuzzy.po:1: warning: the entry is marked for review (fuzzy); imported as it is\n");
  EXPECT_EQ(ReadFile(folder_ / "OUT.TXT"), SourceOf({"Oui"}));
  const Outcome left_out = Lgz({"import", "--no-fuzzy", "fuzzy.po", "-o", "-"});
  // An entry left out keeps its place as an empty string, so the count stays 1 and later strings
  // would not move up.
  EXPECT_EQ(left_out.out, SourceOf({""}));
  EXPECT_EQ(left_out.err, "fuzzy.po:1: warning: the entry is marked for review (fuzzy); left out\n");
  // The warning is still printed under --werror, ahead of the lines that turn it into a failure,
  // and the output is not created.
  const Outcome werror = Lgz({"import", "--werror", "fuzzy.po", "-o", "NEW.TXT"});
  EXPECT_EQ(werror.status, 1);
  EXPECT_EQ(werror.err,
            "fuzzy.po:1: warning: the entry is marked for review (fuzzy); imported as it is\n"
            "fuzzy.po: its warnings are to be errors\n"
            "fuzzy.po: nothing written\n");
  EXPECT_FALSE(fs::exists(folder_ / "NEW.TXT"));
}

// The output is tried as the reference and as the translation, both of which are inputs. --format
// is given because ".TXT" names no format, which would be refused for another reason.
TEST_F(ExchangeCliTest, ExportRefusesAnOutputThatIsOneOfItsSources) {
  for (const std::string source : {"EN.TXT", "FR.TXT"}) {
    const Outcome run = Lgz({"export", "--reference", "EN.TXT", "FR.TXT", "--format", "po", "-o", source});
    EXPECT_EQ(run.status, 1) << source;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(folder_ / "EN.TXT"), SourceOf({"Yes, no", "", "Line\r\nend"}));
  EXPECT_EQ(ReadFile(folder_ / "FR.TXT"), SourceOf({"Oui, non", "", "Ligne\r\nfin"}));
}

TEST_F(ExchangeCliTest, CommandLinesThatDoNotSayWhatToDo) {
  // `message` is what follows "lgz: " on the error stream; it is searched for, so more text may
  // come after it.
  struct Usage {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The folder holds just EN.TXT and FR.TXT. The rows that name fr.po or DE.TXT as an input must
  // still end as usage errors, so the arguments have to be checked before those files are opened.
  const Usage usages[] = {
      {{"export", "FR.TXT", "-o", "fr.po"}, "'export' needs --reference, the source translated from"},
      {{"export", "--reference", "EN.TXT", "FR.TXT", "DE.TXT", "-o", "fr.po"},
       "'export' takes at most one translation; without one it writes a template"},
      {{"export", "--reference", "EN.TXT"}, "'export' needs -o: the file to write, or '-' for standard output"},
      {{"export", "--reference", "EN.TXT", "-o", "-"}, "'export -o -' needs --format: po, xliff or csv"},
      {{"export", "--reference", "EN.TXT", "-o", "fr.txt"},
       "the name of -o does not say the format (.po, .pot, .xlf, .xliff, .csv); give --format"},
      {{"export", "--reference", "EN.TXT", "-o", "fr.po", "--format", "ts"}, "--format takes po, xliff or csv, not 'ts'"},
      {{"export", "--reference", "EN.TXT", "-o", "fr.po", "--to-code", "CP1252"},
       "'export' writes UTF-8: it takes --from-code, the sources' code page, not --to-code"},
      {{"export", "--reference", "EN.TXT", "-o", "fr.po", "--fill"}, "--fill and --no-fuzzy are for 'import'"},
      {{"export", "--reference", "EN.TXT", "-o", "fr.po", "--from-code", "NO-SUCH-CODE"}, ""},
      {{"import", "fr.po"}, "'import' needs -o: the file to write, or '-' for standard output"},
      {{"import", "fr.po", "de.po", "-o", "X.TXT"}, "'import' takes exactly one file"},
      {{"import", "fr.po", "-o", "X.TXT", "--fill"}, "--fill takes the reference's strings: give --reference"},
      {{"import", "fr.po", "--output-dir", "out", "-o", "X.TXT"}, "'import' takes -o, not --output-dir"},
  };
  for (const Usage& usage : usages) {
    const Outcome run = Lgz(usage.arguments);
    EXPECT_EQ(run.status, cli::kExitUsage) << usage.message;
    EXPECT_NE(run.err.find("lgz: " + usage.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace lgz::testing
