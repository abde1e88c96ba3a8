// Translators' files through the strict readers of PO, XLIFF and CSV: the
// first byte picks the format, the rest is the file. Beyond not crashing,
// a reader fails only with an lgz::Error naming the file and a line within
// it, and what it reads, written again by the format's writer, reads back
// as the same texts.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "format/error.h"
#include "fuzz/fuzz_target.h"
#include "jobs/exchange/csv_reader.h"
#include "jobs/exchange/csv_writer.h"
#include "jobs/exchange/po_reader.h"
#include "jobs/exchange/po_writer.h"
#include "jobs/exchange/xliff_reader.h"
#include "jobs/exchange/xliff_writer.h"

namespace {

using lgz::exchange::Format;
using lgz::exchange::IncomingEntry;
using lgz::exchange::OutgoingEntry;

constexpr char kFile[] = "in";

std::vector<IncomingEntry> Read(Format format, std::string_view text) {
  switch (format) {
    case Format::kPo: return lgz::exchange::ReadPo(text, kFile);
    case Format::kXliff: return lgz::exchange::ReadXliff(text, kFile);
    case Format::kCsv: break;
  }
  return lgz::exchange::ReadCsv(text, kFile);
}

std::string Write(Format format, const std::vector<OutgoingEntry>& entries) {
  const lgz::exchange::OutgoingHeader header{"EN.TXT", "FR.TXT", "EN", "en", "fr", "2024-01-01 00:00+0000", "lgz"};
  switch (format) {
    case Format::kPo: return lgz::exchange::WritePo(header, entries);
    case Format::kXliff: return lgz::exchange::WriteXliff(header, entries);
    case Format::kCsv: break;
  }
  return lgz::exchange::WriteCsv(entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<Format>(data[0] % 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
  std::vector<IncomingEntry> entries;
  try {
    entries = Read(format, text);
  } catch (const lgz::Error& error) {
    LGZ_FUZZ_CHECK(error.path() == std::filesystem::path(kFile));
    LGZ_FUZZ_CHECK(error.line() >= 1 && error.line() <= lines);
    return 0;
  }
  // PO holds no entry whose source is empty: the writer leaves those out.
  if (format == Format::kPo) std::erase_if(entries, [](const IncomingEntry& entry) { return entry.source.empty(); });
  std::vector<OutgoingEntry> outgoing(entries.size());
  std::transform(entries.begin(), entries.end(), outgoing.begin(), [position = 0](const IncomingEntry& entry) mutable {
    return OutgoingEntry{++position, entry.source, entry.target, 1, 1};
  });
  // The writers refuse only what their readers never give (PO an empty
  // source, XLIFF what XML cannot hold): any throw is a fault.
  const std::vector<IncomingEntry> again = Read(format, Write(format, outgoing));
  LGZ_FUZZ_CHECK(again.size() == entries.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    LGZ_FUZZ_CHECK(again[i].source == entries[i].source);
    LGZ_FUZZ_CHECK(again[i].target == entries[i].target);
    LGZ_FUZZ_CHECK(again[i].position == std::to_string(i + 1));
  }
  return 0;
}
