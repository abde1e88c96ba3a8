// What Windows and Explorer read from lgz's programs, read back the system's
// own way: the version resource, the manifest and the icon. lgz.exe carries
// those of a console program; this test program carries those of a program
// with a window, made by the same CMake function.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "format/path_text.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& text) { return PathFromText(text).wstring(); }
std::string Narrow(const std::wstring& text) { return PathText(fs::path(text)); }

fs::path ThisProgram() {
  std::array<wchar_t, 32768> name{};
  const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  return fs::path(std::wstring(name.data(), length));
}

struct ProgramRow {
  const char* name;
  fs::path (*program)();
  std::string description;
  bool window;
};

void PrintTo(const ProgramRow& row, std::ostream* out) { *out << row.name; }

const ProgramRow kPrograms[] = {
    {"Lgz", [] { return PathFromText(LGZ_BINARY); }, LGZ_DESCRIPTION, false},
    {"Window", ThisProgram, LGZ_WINDOW_DESCRIPTION, true},
};

class ProgramResourcesTest : public ::testing::TestWithParam<ProgramRow> {};

// The program's file opened for its resources alone, as Explorer opens it.
class Resources {
 public:
  explicit Resources(const fs::path& program)
      : module_(::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    if (module_ == nullptr) throw std::runtime_error("cannot open the resources of " + PathText(program));
  }
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;
  ~Resources() { ::FreeLibrary(module_); }

  // The bytes of one resource, of a type such as RT_ICON; empty when there is
  // none. Types and ids are numbers, which the A function takes as they are.
  std::string Bytes(const char* type, WORD id) const {
    HRSRC found = ::FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(module_, found);
    const void* data = loaded == nullptr ? nullptr : ::LockResource(loaded);
    if (data == nullptr) return {};
    return {static_cast<const char*>(data), ::SizeofResource(module_, found)};
  }

 private:
  HMODULE module_;
};

class VersionInfo {
 public:
  explicit VersionInfo(const fs::path& program) {
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), nullptr);
    if (size == 0) throw std::runtime_error(PathText(program) + " has no version resource");
    block_.resize(size);
    if (::GetFileVersionInfoW(program.c_str(), 0, size, block_.data()) == 0) {
      throw std::runtime_error("cannot read the version resource of " + PathText(program));
    }
  }

  const VS_FIXEDFILEINFO& Fixed() const { return *static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\")); }

  // A string of the first language the resource lists.
  std::string Text(const std::wstring& name) const {
    const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation"));
    std::array<wchar_t, 16> language{};
    std::swprintf(language.data(), language.size(), L"%04x%04x", translation[0], translation[1]);
    const std::wstring path = L"\\StringFileInfo\\" + std::wstring(language.data()) + L"\\" + name;
    return Narrow(static_cast<const wchar_t*>(Query(path)));
  }

  std::string Raw() const { return {block_.begin(), block_.end()}; }

 private:
  const void* Query(const std::wstring& path) const {
    void* value = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(block_.data(), path.c_str(), &value, &length) == 0 || value == nullptr) {
      throw std::runtime_error("the version resource has no " + Narrow(path));
    }
    return value;
  }

  std::vector<char> block_;
};

// The numbers of the project's version, "1.2.3", as the resource packs them.
std::array<WORD, 3> VersionNumbers(const std::string& version) {
  std::array<WORD, 3> numbers{};
  std::size_t start = 0;
  for (WORD& number : numbers) {
    const std::size_t end = version.find('.', start);
    number = static_cast<WORD>(std::stoul(version.substr(start, end - start)));
    start = end + 1;
  }
  return numbers;
}

TEST_P(ProgramResourcesTest, VersionResourceNamesTheProjectAndTheProgram) {
  const ProgramRow& row = GetParam();
  const fs::path program = row.program();
  const VersionInfo info(program);
  const VS_FIXEDFILEINFO& fixed = info.Fixed();
  const std::array<WORD, 3> version = VersionNumbers(LGZ_VERSION);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDU);
  EXPECT_EQ(fixed.dwFileVersionMS, MAKELONG(version[1], version[0]));
  EXPECT_EQ(fixed.dwFileVersionLS, MAKELONG(0, version[2]));
  EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
  EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
  EXPECT_EQ(fixed.dwFileFlags & fixed.dwFileFlagsMask, 0U) << "no debug, pre-release or private build";
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(info.Text(L"ProductName"), LGZ_PRODUCT);
  EXPECT_EQ(info.Text(L"ProductVersion"), LGZ_VERSION);
  EXPECT_EQ(info.Text(L"FileVersion"), LGZ_VERSION);
  EXPECT_EQ(info.Text(L"FileDescription"), row.description);
  EXPECT_EQ(info.Text(L"OriginalFilename"), PathText(program.filename()));
  EXPECT_EQ(info.Text(L"InternalName"), PathText(program.stem()));
  EXPECT_EQ(info.Text(L"LegalCopyright"), "Copyright (c) " LGZ_COPYRIGHT);
}

// The folders of the build stay out of the resources, which name the files
// they are made of by their paths: two builds of one tree in two places make
// the same program.
TEST_P(ProgramResourcesTest, ResourcesHoldNoFolderOfTheBuild) {
  const fs::path program = GetParam().program();
  const std::string version = VersionInfo(program).Raw();
  const std::string manifest = Resources(program).Bytes(RT_MANIFEST, 1);
  for (const std::string build : {LGZ_SOURCE_DIR, LGZ_BUILD_DIR}) {
    const std::wstring wide = Wide(build);
    const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    EXPECT_EQ(version.find(utf16), std::string::npos) << build;
    EXPECT_EQ(manifest.find(build), std::string::npos) << build;
  }
}

TEST_P(ProgramResourcesTest, ManifestRunsAsInvokerOnWindows10And11WithLongPaths) {
  const ProgramRow& row = GetParam();
  const std::string manifest = Resources(row.program()).Bytes(RT_MANIFEST, 1);
  ASSERT_FALSE(manifest.empty()) << "no manifest for the loader";
  EXPECT_NE(manifest.find("version=\"" LGZ_VERSION ".0\""), std::string::npos);
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos);
  EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos);
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos);
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos) << "the programs call the W functions";
  EXPECT_EQ(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos,
            row.window);
  EXPECT_EQ(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos, row.window);
}

// An icon file's directory and a program's icon group list the same images
// in the same fields, but for the last: where the image lies in the file,
// or the id of the resource that holds it.
#pragma pack(push, 2)
struct IconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD bytes;
};
#pragma pack(pop)
constexpr std::size_t kIconHeader = 6;
constexpr std::size_t kFileEntry = sizeof(IconEntry) + 4;
constexpr std::size_t kGroupEntry = sizeof(IconEntry) + 2;

IconEntry EntryAt(const std::string& bytes, std::size_t offset) {
  IconEntry entry{};
  std::memcpy(&entry, bytes.data() + offset, sizeof entry);
  return entry;
}

WORD WordAt(const std::string& bytes, std::size_t offset) {
  WORD word = 0;
  std::memcpy(&word, bytes.data() + offset, sizeof word);
  return word;
}

DWORD DwordAt(const std::string& bytes, std::size_t offset) {
  DWORD dword = 0;
  std::memcpy(&dword, bytes.data() + offset, sizeof dword);
  return dword;
}

TEST_P(ProgramResourcesTest, IconIsTheProgramsIconInEverySize) {
  const Resources resources(GetParam().program());
  const std::string file = ReadFile(PathFromText(LGZ_ICON));
  const std::string group = resources.Bytes(RT_GROUP_ICON, 1);
  ASSERT_GE(file.size(), kIconHeader);
  const WORD count = WordAt(file, 4);
  ASSERT_GE(file.size(), kIconHeader + count * kFileEntry);
  ASSERT_EQ(group.size(), kIconHeader + count * kGroupEntry) << "the icon group lists every image of the file";
  ASSERT_EQ(WordAt(group, 4), count);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const IconEntry in_file = EntryAt(file, kIconHeader + i * kFileEntry);
    const IconEntry in_group = EntryAt(group, kIconHeader + i * kGroupEntry);
    EXPECT_EQ(std::memcmp(&in_file, &in_group, sizeof in_file), 0) << "image " << i;
    const WORD id = WordAt(group, kIconHeader + i * kGroupEntry + sizeof(IconEntry));
    const std::string image = resources.Bytes(RT_ICON, id);
    EXPECT_EQ(image, file.substr(DwordAt(file, kIconHeader + i * kFileEntry + sizeof(IconEntry)), in_file.bytes))
        << "image " << i;
    sizes.push_back(in_file.width == 0 ? 256 : in_file.width);
  }
  // The window's own drawings, and what Explorer shows in its larger views.
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramResourcesTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramRow>& row_info) { return row_info.param.name; });

}  // namespace
}  // namespace lgz::testing
