#include "platform/windows_path.h"

#include <windows.h>

#include <string_view>

namespace lgz {
namespace {

constexpr std::wstring_view kVerbatim = LR"(\\?\)";
constexpr std::wstring_view kDevice = LR"(\\.\)";
constexpr std::wstring_view kUnc = LR"(\\)";

// Names this long need the \\?\ form to pass the system's MAX_PATH check;
// the margin leaves room for what the system adds to a folder's name.
constexpr std::size_t kLongName = MAX_PATH - 12;

}  // namespace

std::wstring FullName(const std::filesystem::path& name) {
  const std::wstring& given = name.native();
  if (given.empty() || given.starts_with(kVerbatim)) return given;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A name that the system cannot make whole is handed over as given, for
    // the call that uses it to refuse in the system's own words.
    if (length == 0) return given;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

std::wstring SystemName(const std::filesystem::path& name) {
  std::wstring full = FullName(name);
  if (full.size() < kLongName || full.starts_with(kVerbatim)) return full;
  // A device name is already resolved; only its prefix turns off the check.
  if (full.starts_with(kDevice)) return std::wstring(kVerbatim) + full.substr(kDevice.size());
  if (full.starts_with(kUnc)) return std::wstring(kVerbatim) + L"UNC\\" + full.substr(kUnc.size());
  return std::wstring(kVerbatim) + full;
}

std::wstring FoldedCase(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring folded(text.size(), L'\0');
  const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                                     static_cast<int>(text.size()), folded.data(), static_cast<int>(folded.size()),
                                     nullptr, nullptr, 0);
  return length == static_cast<int>(text.size()) ? folded : text;
}

}  // namespace lgz
