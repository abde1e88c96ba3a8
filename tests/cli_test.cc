#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/path_text.h"
#include "conversion/settings.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz {
namespace {

namespace fs = std::filesystem;
using lgz::testing::NamesIn;
using lgz::testing::ReadFile;
using lgz::testing::ScrambledBytes;
using lgz::testing::TempFolder;
using lgz::testing::WriteFile;

using Outcome = lgz::testing::ProgramOutcome;

// Runs the lgz program in `folder` and gathers what it printed.
Outcome Lgz(const TempFolder& folder, const std::vector<std::string>& arguments) {
  return lgz::testing::RunProgram(LGZ_BINARY, arguments, folder.path());
}

TEST(CliTest, ScrambleConvertsEachSourceAndReportsIt) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  WriteFile(folder / "FR.TXT", "2\r\n\"Oui, non\"\r\nCaf\xE9\r\n");
  WriteFile(folder / "sub" / "es.txt", "1\nuno\n");
  const Outcome run = Lgz(folder, {"scramble", "FR.TXT", "sub/es.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The folder and the name are joined by the system's own separator.
  EXPECT_EQ(run.out, "FR.TXT -> FR.lgz: 2 strings\n" + PathText(fs::path("sub") / "es.txt") + " -> " +
                         PathText(fs::path("sub") / "es.lgz") + ": 1 string\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), ScrambledBytes(2, {"Oui, non", "Caf\xE9"}));
  EXPECT_EQ(ReadFile(folder / "sub" / "es.lgz"), ScrambledBytes(1, {"uno"}));
}

TEST(CliTest, ScrambleGoesOnAfterAFailureAndExitsWithOne) {
  TempFolder folder;
  WriteFile(folder / "BAD.TXT", "5\r\na\r\nb\r\nc\r\n");
  WriteFile(folder / "BAD.lgz", "kept");
  WriteFile(folder / "GOOD.TXT", "1\r\nok\r\n");
  const Outcome run = Lgz(folder, {"scramble", "BAD.TXT", "MISSING.TXT", "GOOD.TXT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "BAD.TXT:4: the file ends after 3 of the 5 strings that its count announces\n"
            "MISSING.TXT: cannot open the file: " + lgz::testing::NoSuchFileText() + "\n");
  EXPECT_EQ(run.out, "GOOD.TXT -> GOOD.lgz: 1 string\n");
  EXPECT_EQ(ReadFile(folder / "BAD.lgz"), "kept");
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"BAD.TXT", "BAD.lgz", "GOOD.TXT", "GOOD.lgz"}));
}

TEST(CliTest, UnscrambleWritesASourceThatScramblesBackToTheSameBytes) {
  TempFolder folder;
  const std::string strings_source =
      "4\r\n\"say \"\"hi\"\"\"\r\n  padded  ,\"two\r\nlines\"\r\n" + std::string("nul\0byte\xFF", 9) + "\r\n";
  WriteFile(folder / "FR.TXT", strings_source);
  ASSERT_EQ(Lgz(folder, {"scramble", "FR.TXT"}).status, 0);

  const Outcome to_stdout = Lgz(folder, {"unscramble", "FR.lgz"});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, "4\r\n\"say \"\"hi\"\"\"\r\n\"padded\"\r\n\"two\r\nlines\"\r\n\"" +
                               std::string("nul\0byte\xFF", 9) + "\"\r\n");

  const Outcome to_file = Lgz(folder, {"unscramble", "-o", "BACK.TXT", "FR.lgz"});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(ReadFile(folder / "BACK.TXT"), to_stdout.out);
  ASSERT_EQ(Lgz(folder, {"scramble", "BACK.TXT"}).status, 0);
  EXPECT_EQ(ReadFile(folder / "BACK.lgz"), ReadFile(folder / "FR.lgz"));
}

TEST(CliTest, UnscrambleOfADamagedFileNamesTheRecordAndKeepsTheOutput) {
  TempFolder folder;
  WriteFile(folder / "FR.lgz", ScrambledBytes(2, {"abc", "de"}).substr(0, 12));
  WriteFile(folder / "OUT.TXT", "kept");
  const Outcome run = Lgz(folder, {"unscramble", "FR.lgz", "--output=OUT.TXT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "FR.lgz: record 2 at byte 9: the file ends after 1 of its 2 bytes\n");
  EXPECT_EQ(ReadFile(folder / "OUT.TXT"), "kept");
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"FR.lgz", "OUT.TXT"}));
}

TEST(CliTest, KeyAndBiasReadAndWriteFilesOfOtherInstallations) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", "1\r\nHi\r\n");
  ASSERT_EQ(Lgz(folder, {"--key", "0x0F", "scramble", "--bias=5", "FR.TXT"}).status, 0);
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), std::string("\x01\x00\x00\x00\x07\x00\x47\x66", 8));
  EXPECT_EQ(Lgz(folder, {"unscramble", "--key=15", "--bias", "5", "FR.lgz"}).out, "1\r\n\"Hi\"\r\n");
}

TEST(CliTest, DoubleDashEndsOptions) {
  TempFolder folder;
  WriteFile(folder / "-x.TXT", "1\r\na\r\n");
  const Outcome run = Lgz(folder, {"scramble", "--", "-x.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder / "-x.lgz"));
}

TEST(CliTest, HelpAndVersion) {
  TempFolder folder;
  const Outcome help = Lgz(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: lgz"), std::string::npos);
  const Outcome version = Lgz(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("LengthBias " + std::to_string(LengthBias)), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("(" + std::to_string(ScrambleKey) + ")"), std::string::npos) << version.out;
}

TEST(CliTest, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"scramble"},
      {"scramble", "-o", "x", "FR.TXT"},
      {"unscramble"},
      {"unscramble", "a", "b"},
      {"unscramble", "-o", "", "FR.lgz"},
      {"--key", "256", "scramble", "FR.TXT"},
      {"--key", "-1", "scramble", "FR.TXT"},
      {"--key", "0xZZ", "scramble", "FR.TXT"},
      {"--bias", "32768", "scramble", "FR.TXT"},
      {"--bias", "1.5", "scramble", "FR.TXT"},
      {"--bias"},
      {"--unknown", "scramble", "FR.TXT"},
      {"--help=yes"},
  };
  TempFolder folder;
  for (const auto& arguments : cases) {
    const Outcome run = Lgz(folder, arguments);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(run.err.rfind("lgz: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Try 'lgz --help'"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(NamesIn(folder.path()).empty());
}

TEST(CliTest, SamplesConvert) {
  TempFolder folder;
  for (const char* name : {"FR.TXT", "DE.TXT", "es.txt"}) {
    fs::copy_file(fs::path(LGZ_SAMPLES_DIR) / name, folder / name);
  }
  const Outcome run = Lgz(folder, {"scramble", "FR.TXT", "DE.TXT", "es.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(folder / "FR.lgz"),
            ScrambledBytes(6, {"Fichier", "Ouvrir, puis enregistrer", "Caf\xE9 cr\xE8me", "Il a dit \"bonjour\"",
                               "Quitter", "Pr\xEAt."}));
  EXPECT_EQ(ReadFile(folder / "es.lgz"), ScrambledBytes(4, {"Archivo", "Abrir, luego guardar", "Se\xF1or Mu\xF1oz", "Salir"}));
  EXPECT_EQ(ReadFile(folder / "DE.lgz"),
            ScrambledBytes(5, {"Datei", "\xD6" "ffnen, dann speichern", "Beenden", "Gr\xFC\xDF" "e", "Sie sagte \"hallo\""}));
}

}  // namespace
}  // namespace lgz
