// The scrambling's parts in memory, each in bytes per second, on the same
// made-up 64 MiB source that benchmarks/run.sh scrambles from disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "benchmarks/source_generator.h"
#include "format/convert.h"
#include "format/scrambled_file_writer.h"
#include "format/source_item_reader.h"
#include "format/utf8.h"
#include "jobs/scramble_language_file.h"
#include "platform/testing/memory_file_system.h"

namespace lgz::bench {
namespace {

constexpr char kSourceName[] = "BENCH.TXT";

// Serves the source from memory and throws away what is written, so that a
// run measures the scrambling and not the growth of a file held in memory.
class DiscardingFileSystem final : public FileSystem {
 public:
  explicit DiscardingFileSystem(std::string source) { memory_.SetFile(kSourceName, std::move(source)); }

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override {
    return memory_.OpenForReading(path);
  }
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& /*folder*/,
                                         std::string_view /*name_hint*/) override {
    return std::make_unique<DiscardingFile>();
  }
  FileStatus Status(const std::filesystem::path& /*path*/) override { return FileStatus{}; }
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override { return path; }
  FolderSync SyncFolder(const std::filesystem::path& /*folder*/) override { return FolderSync::kSynced; }

 private:
  class DiscardingFile final : public NewFile {
   public:
    void Append(std::string_view data) override { benchmark::DoNotOptimize(data.data()); }
    void CopyMetadataFrom(const std::filesystem::path& /*existing*/) override {}
    void Sync() override {}
    FileStatus TargetStatus(const std::filesystem::path& /*target*/) override { return FileStatus{}; }
    void Publish(const std::filesystem::path& /*target*/) override {}
  };

  MemoryFileSystem memory_;
};

const std::string& Source() {
  static const std::string source = GenerateSource(SourceShape{});
  return source;
}

// The strings of `source`, read once, for the parts that come after the
// reader.
std::vector<std::string> StringsOf(const std::string& source) {
  DiscardingFileSystem file_system(source);
  SourceItemReader reader(file_system);
  reader.Open(kSourceName);
  std::vector<std::string> texts(static_cast<std::size_t>(reader.ReadCount()));
  for (std::string& text : texts) text = std::string(*reader.ReadString());
  return texts;
}

const std::vector<std::string>& Strings() {
  static const std::vector<std::string> strings = StringsOf(Source());
  return strings;
}

std::int64_t TotalSize(const std::vector<std::string>& strings) {
  return std::accumulate(strings.begin(), strings.end(), std::int64_t{0}, [](std::int64_t size, const std::string& text) {
    return size + static_cast<std::int64_t>(text.size());
  });
}

void BM_SourceItemReader(benchmark::State& state) {
  DiscardingFileSystem file_system(Source());
  for (auto _ : state) {
    SourceItemReader reader(file_system);
    reader.Open(kSourceName);
    for (std::int32_t count = reader.ReadCount(); count > 0; --count) {
      benchmark::DoNotOptimize(reader.ReadString());
    }
    reader.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Source().size()));
}
BENCHMARK(BM_SourceItemReader)->Unit(benchmark::kMillisecond);

// As the job calls it: into the place the record takes, here a buffer kept
// from string to string.
void BM_Convert(benchmark::State& state) {
  const std::vector<std::string>& strings = Strings();
  std::vector<char> record(SourceItemReader::kMaxKeptLength);
  for (auto _ : state) {
    for (const std::string& text : strings) {
      Convert(text, std::span<char>(record.data(), text.size()));
      benchmark::DoNotOptimize(record.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalSize(strings));
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

void BM_ScrambledFileWriter(benchmark::State& state) {
  const std::vector<std::string>& strings = Strings();
  for (auto _ : state) {
    ScrambledFileWriter writer;
    writer.Open([](std::string_view bytes) { benchmark::DoNotOptimize(bytes.data()); });
    writer.WriteCount(static_cast<std::int32_t>(strings.size()));
    for (const std::string& text : strings) writer.WriteRecord(text);
    writer.Close();
  }
  state.SetBytesProcessed(state.iterations() * TotalSize(strings));
}
BENCHMARK(BM_ScrambledFileWriter)->Unit(benchmark::kMillisecond);

// The check for the UTF-8 warning, each way this processor can take, over
// the same strings in UTF-8: French, Russian and Japanese.
void BM_IsUtf8(benchmark::State& state) {
  static const std::vector<std::string> strings = StringsOf(GenerateSource(SourceShape{.utf8 = true}));
  const auto is_utf8 = Utf8Checks()[static_cast<std::size_t>(state.range(0))].is_utf8;
  for (auto _ : state) {
    for (const std::string& text : strings) benchmark::DoNotOptimize(is_utf8(text));
  }
  state.SetLabel(Utf8Checks()[static_cast<std::size_t>(state.range(0))].name);
  state.SetBytesProcessed(state.iterations() * TotalSize(strings));
}
BENCHMARK(BM_IsUtf8)->DenseRange(0, static_cast<std::int64_t>(Utf8Checks().size()) - 1)->Unit(benchmark::kMillisecond);

// The whole job: reader, Convert and writer together.
void BM_ConvertLanguageFile(benchmark::State& state) {
  DiscardingFileSystem file_system(Source());
  for (auto _ : state) benchmark::DoNotOptimize(ConvertLanguageFile("", kSourceName, {}, file_system));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Source().size()));
}
BENCHMARK(BM_ConvertLanguageFile)->Unit(benchmark::kMillisecond);

// The same with as many strings in a source of under a megabyte, which stays
// in the processor's caches: what each string costs beyond its bytes.
void BM_ConvertLanguageFileShortStrings(benchmark::State& state) {
  static const std::string source = GenerateSource(SourceShape{.min_length = 15, .max_length = 25});
  DiscardingFileSystem file_system(source);
  for (auto _ : state) benchmark::DoNotOptimize(ConvertLanguageFile("", kSourceName, {}, file_system));
  state.SetItemsProcessed(state.iterations() * SourceShape{}.count);
}
BENCHMARK(BM_ConvertLanguageFileShortStrings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lgz::bench

BENCHMARK_MAIN();
