// encrypt-language-files.exe under Wine on a virtual display, driven with
// the mouse and the keyboard as a user drives it, and read back through its
// controls and the files it writes, byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "format/path_text.h"
#include "jobs/scramble_language_file.h"
#include "tests/support/test_support.h"
#include "tests/window_win32/window_driver.h"
#include "window_rules/layout.h"
#include "window_rules/texts.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;
using window::SourceState;

std::wstring W(const std::string& text) { return PathFromText(text).native(); }

int Mark(SourceState state) { return static_cast<int>(state); }

// Sources not scrambled, one up to date, a source that fails on its first
// line, a file that is no source and a subfolder with a source of its own.
struct Sources {
  Sources() {
    WriteFile(root / "FR.TXT", "2\r\n\"Fichier\"\r\n\"oui\"\r\n");
    WriteFile(root / "de.txt", "1\r\n\"ja\"\r\n");
    WriteFile(root / "UP.TXT", "0\r\n");
    WriteFile(root / "UP.lgz", ScrambledBytes(0, {}));
    fs::last_write_time(root / "UP.lgz", fs::last_write_time(root / "UP.TXT") + std::chrono::hours(1));
    WriteFile(root / "BAD.TXT", "40000\r\n\"one\"\r\n");
    WriteFile(root / "notes.doc", "");
    fs::create_directory(root.path() / "sub");
    WriteFile(root.path() / "sub" / "IT.TXT", "1\r\n\"ciao\"\r\n");
  }

  TempFolder root;
};

// What the core itself writes for the source `name` in a copy of `folder`.
std::string WhatTheCoreWrites(const fs::path& folder, const std::string& name) {
  const TempFolder copy;
  fs::copy_file(folder / name, copy / name);
  ConvertLanguageFile(copy.path(), name);
  return ReadFile(TargetPath(copy.path(), name));
}

std::string WhatTheCoreSays(const fs::path& folder, const std::string& name) {
  try {
    ConvertLanguageFile(folder, name);
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(sources_.root.path()); }

  // The window on `place`, a folder or a file, with its sources listed.
  void Open(const fs::path& place) {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display to show the window on (run by under_xvfb.sh)";
    }
    driver_ = std::make_unique<WindowDriver>(fs::absolute(LGZ_WINDOW_BINARY), place);
    ASSERT_TRUE(driver_->found()) << "the window did not show";
    ASSERT_TRUE(WaitFor([this] { return driver_->Files().size() == 4; }));
  }

  // Waits, a bounded time, for the status line to read `text`.
  bool StatusReads(const std::string& text) {
    return WaitFor([&] { return driver_->Status() == W(text); });
  }

  const fs::path& root() const { return sources_.root.path(); }

  Sources sources_;
  std::unique_ptr<WindowDriver> driver_;
};

TEST_F(Win32WindowTest, StartsOnTheNamedFolderWithTheDesignsLayout) {
  EXPECT_EQ(driver_->Caption(), W(window::kCaption));
  EXPECT_EQ(driver_->Status(), W(window::kFirstText));
  EXPECT_FALSE(driver_->WarningShown());
  EXPECT_EQ(driver_->CurrentFolder(), root().filename().native());
  const std::vector<ListedFile> expected = {{L"BAD.TXT", Mark(SourceState::kNotScrambled), false},
                                            {L"de.txt", Mark(SourceState::kNotScrambled), false},
                                            {L"FR.TXT", Mark(SourceState::kNotScrambled), false},
                                            {L"UP.TXT", Mark(SourceState::kUpToDate), false}};
  EXPECT_EQ(driver_->Files(), expected);
  // The design's twips at the window's DPI.
  const int dpi = static_cast<int>(::GetDpiForWindow(driver_->window()));
  RECT client{};
  ::GetClientRect(driver_->window(), &client);
  const window::Rect area = window::ToPixels(window::kClientAreaTwips, dpi);
  EXPECT_EQ(client.right, area.width);
  EXPECT_EQ(client.bottom, area.height);
  for (const auto& [control, twips] : {std::pair{driver_->Tree(), window::kDir1Twips},
                                       std::pair{driver_->List(), window::kFile1Twips},
                                       std::pair{driver_->StatusText(), window::kStatusLineTwips}}) {
    const RECT place = driver_->PlaceOf(control);
    const window::Rect pixels = window::ToPixels(twips, dpi);
    EXPECT_EQ(std::vector<LONG>({place.left, place.top, place.right - place.left, place.bottom - place.top}),
              std::vector<LONG>({pixels.left, pixels.top, pixels.width, pixels.height}));
  }
}

TEST_F(Win32WindowTest, DoubleClickScramblesTheFileAsTheCoreDoes) {
  const std::string expected = WhatTheCoreWrites(root(), "FR.TXT");
  driver_->ClickFile(L"FR.TXT", 2);
  ASSERT_TRUE(StatusReads(window::kDoneText)) << PathText(driver_->Status());
  EXPECT_EQ(ReadFile(root() / "FR.lgz"), expected);
  EXPECT_EQ(ReadFile(root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "oui"}));
  EXPECT_EQ(driver_->StatusTooltip(), L"FR.TXT \u2192 " + (root() / "FR.lgz").native() + L": 2 strings");
  EXPECT_FALSE(driver_->WarningShown());
  EXPECT_TRUE(WaitFor([this] { return driver_->Files()[2].mark == Mark(SourceState::kUpToDate); }));
}

TEST_F(Win32WindowTest, ReturnScramblesTheSelectedFile) {
  driver_->ClickFile(L"de.txt");
  ASSERT_TRUE(WaitFor([this] { return driver_->Files()[1].selected; }));
  driver_->PressKeys({VK_RETURN});
  ASSERT_TRUE(StatusReads(window::kDoneText)) << PathText(driver_->Status());
  EXPECT_EQ(ReadFile(root() / "de.lgz"), ScrambledBytes(1, {"ja"}));
  EXPECT_FALSE(fs::exists(root() / "FR.lgz"));
}

TEST_F(Win32WindowTest, AFailingSourceGivesItsFileAndLineBehindTheWarningSign) {
  const std::string error = WhatTheCoreSays(root(), "BAD.TXT");
  driver_->ClickFile(L"BAD.TXT", 2);
  ASSERT_TRUE(WaitFor([this] { return driver_->WarningShown(); }));
  // The list shows the folder; the label names the file and the line.
  const std::string status = PathText(driver_->Status());
  EXPECT_EQ(status.rfind("BAD.TXT:1: the count", 0), 0U) << status;
  EXPECT_EQ(status, "BAD.TXT" + error.substr(PathText(root() / "BAD.TXT").size()));
  EXPECT_EQ(driver_->StatusTooltip(), W(error));
  EXPECT_FALSE(fs::exists(root() / "BAD.lgz"));
  // The window goes on working.
  driver_->ClickFile(L"FR.TXT", 2);
  ASSERT_TRUE(StatusReads(window::kDoneText));
  EXPECT_FALSE(driver_->WarningShown());
}

TEST_F(Win32WindowTest, BrowsingIntoASubfolderListsAndScramblesThere) {
  driver_->ClickSubfolder(L"sub");
  ASSERT_TRUE(WaitFor([this] { return driver_->CurrentFolder() == L"sub" && driver_->Files().size() == 1; }));
  EXPECT_EQ(driver_->Files()[0].name, L"IT.TXT");
  driver_->ClickFile(L"IT.TXT", 2);
  ASSERT_TRUE(StatusReads(window::kDoneText));
  EXPECT_EQ(ReadFile(root() / "sub" / "IT.lgz"), ScrambledBytes(1, {"ciao"}));
  EXPECT_FALSE(fs::exists(root() / "IT.lgz"));
}

TEST_F(Win32WindowTest, FilesAndFoldersMadeWhileShownAreListed) {
  WriteFile(root() / "NEW.txt", "0\r\n");
  EXPECT_TRUE(WaitFor([this] { return driver_->Files().size() == 5; }, std::chrono::milliseconds(5000)));
  EXPECT_EQ(driver_->Files()[3].name, L"NEW.txt");
  fs::create_directory(root() / "more");
  EXPECT_TRUE(WaitFor([this] { return driver_->Subfolders() == std::vector<std::wstring>{L"more", L"sub"}; },
                      std::chrono::milliseconds(5000)));
  fs::remove(root() / "more");
  EXPECT_TRUE(WaitFor([this] { return driver_->Subfolders() == std::vector<std::wstring>{L"sub"}; },
                      std::chrono::milliseconds(5000)));
}

// A folder that is not there is said in the status line, named as the tree
// names it, behind the warning sign; the window goes on working.
TEST_F(Win32WindowTest, AFolderThatCannotBeListedSaysSo) {
  driver_ = std::make_unique<WindowDriver>(fs::absolute(LGZ_WINDOW_BINARY), root() / "gone");
  ASSERT_TRUE(driver_->found());
  ASSERT_TRUE(WaitFor([this] { return driver_->WarningShown(); }));
  const std::string status = PathText(driver_->Status());
  EXPECT_EQ(status.rfind("cannot list gone: ", 0), 0U) << status;
  EXPECT_EQ(PathText(driver_->StatusTooltip()).rfind("cannot list " + PathText(root() / "gone") + ": ", 0), 0U);
  EXPECT_TRUE(driver_->Files().empty());
}

TEST_F(Win32WindowTest, EscapeAndCtrlQCloseTheWindow) {
  driver_->PressKeys({VK_ESCAPE});
  EXPECT_TRUE(driver_->Ended(std::chrono::milliseconds(5000)));
  Open(root());
  driver_->PressKeys({VK_CONTROL, 'Q'});
  EXPECT_TRUE(driver_->Ended(std::chrono::milliseconds(5000)));
}

// A file named on the command line, as "Open with" names it: its folder is
// listed with the file selected, ready for Return.
TEST_F(Win32WindowTest, StartsOnANamedFileSelected) {
  Open(root() / "FR.TXT");
  ASSERT_TRUE(WaitFor([this] { return driver_->Files()[2].selected; }));
  EXPECT_EQ(driver_->Files()[2].name, L"FR.TXT");
  driver_->PressKeys({VK_RETURN});
  ASSERT_TRUE(StatusReads(window::kDoneText));
  EXPECT_EQ(ReadFile(root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "oui"}));
}

TEST_F(Win32WindowTest, TheAccessibleTreeOfItsControls) {
  GTEST_SKIP() << "Wine has no UI Automation: the accessible tree that Windows gives the standard controls cannot be "
                  "read here";
}

}  // namespace
}  // namespace lgz::testing
