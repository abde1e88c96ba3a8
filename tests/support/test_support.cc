/*
 * Gives tests a temporary folder, file reads and writes that throw on failure, and expected texts
 * and bytes to compare with. The scrambled form is a four-byte count, then for each string a
 * two-byte length and its content under XOR.
 */
#include "tests/support/test_support.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "format/path_text.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_error.h"
#endif

namespace lgz::testing {
namespace {

// Lowest byte first: -2 in 2 bytes gives FE FF. Higher bytes are dropped, so 65536 in 2 bytes
// gives 00 00.
void AppendLittleEndian(std::string& out, std::int64_t value, int bytes) {
  // Two's complement by arithmetic: the value modulo 2^(8 * bytes).
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>(bits % 256));
    bits /= 256;
  }
}

}  // namespace

TempFolder::TempFolder() {
  constexpr int kAttempts = 100;
  std::random_device random;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Other programs use the same parent folder, so a taken name leads to another draw.
    path_ = std::filesystem::temp_directory_path() / ("lgz-test-" + std::to_string(random()));
    // False when the name is taken; any other failure throws.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  // Takes the overload with an error code, since an exception leaving the destructor would end the
  // process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::operator/(const std::string& name) const { return path_ / PathFromText(name); }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + PathText(path));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + PathText(path));
}

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(PathText(entry.path().filename()));
  return names;
}

std::string NoSuchFileText() {
#ifdef _WIN32
  return WindowsErrorText(ERROR_FILE_NOT_FOUND);
#else
  return std::strerror(ENOENT);
#endif
}

std::string PlainSource(const std::vector<std::string>& strings) {
  // The strings a and bc give three lines, 2, a and bc, each ended by CR LF.
  std::string source = std::to_string(strings.size()) + "\r\n";
  for (const std::string& text : strings) source += text + "\r\n";
  return source;
}

std::string ScrambledBytes(std::int32_t count, const std::vector<std::string>& strings, ScrambleSettings settings) {
  std::string bytes;
  // `count` is written as given, so a test can ask for one that disagrees with `strings`.
  AppendLittleEndian(bytes, count, 4);
  for (const std::string& text : strings) {
    // The bias goes into the stored length alone: two bytes of text with a bias of 3 give 05 00.
    AppendLittleEndian(bytes, static_cast<std::int64_t>(text.size()) + settings.bias, 2);
    for (const char c : text) bytes.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ settings.key));
  }
  return bytes;
}

}  // namespace lgz::testing
