#include "platform/signal_cleanup.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

namespace lgz {
namespace {

// The signal handler may run on any thread, at any moment, and may only use
// async-signal-safe calls: so the names live in fixed slots that are never
// freed, and each slot has a sequence number that changes whenever its name
// may be changing. The handler removes a name only when the number was even
// (armed) both before and after it copied the name, so that it never acts on
// half of one name and half of another.
constexpr std::size_t kMaxName = 4096;
constexpr int kSlotsPerChunk = 64;
constexpr int kChunks = 256;

struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<unsigned> sequence{1};  // odd: no name to remove
};

// The names lie apart from their slots, and are left as they are when a
// chunk is made: so making one touches a page of slots, and a name's page is
// touched only once a name is written there, where slots holding their
// names would have had every page of the chunk made ready at the start of a
// run that scrambles a single file.
struct Chunk {
  std::array<Slot, kSlotsPerChunk> slots;
  std::filesystem::path::value_type names[kSlotsPerChunk][kMaxName];
};

std::array<std::atomic<Chunk*>, kChunks> chunks{};
std::mutex growing;

Chunk& ChunkOf(int index) { return *chunks[static_cast<std::size_t>(index / kSlotsPerChunk)].load(); }
std::size_t PlaceIn(int index) { return static_cast<std::size_t>(index % kSlotsPerChunk); }

Chunk* ChunkAt(int chunk) {
  Chunk* existing = chunks[static_cast<std::size_t>(chunk)].load(std::memory_order_acquire);
  if (existing != nullptr) return existing;
  const std::lock_guard lock(growing);
  existing = chunks[static_cast<std::size_t>(chunk)].load(std::memory_order_acquire);
  if (existing == nullptr) {
    // Never freed: the handler may be reading it at any time. Without
    // memory for it, the name is just not registered.
    existing = new (std::nothrow) Chunk;  // NOLINT(cppcoreguidelines-owning-memory)
    if (existing != nullptr) chunks[static_cast<std::size_t>(chunk)].store(existing, std::memory_order_release);
  }
  return existing;
}

int ClaimSlot() {
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    Chunk* slots = ChunkAt(chunk);
    if (slots == nullptr) return -1;
    for (int index = 0; index < kSlotsPerChunk; ++index) {
      bool expected = false;
      if (slots->slots[static_cast<std::size_t>(index)].taken.compare_exchange_strong(expected, true)) {
        return chunk * kSlotsPerChunk + index;
      }
    }
  }
  return -1;
}

void RemoveName(const std::filesystem::path::value_type* name) {
#ifdef _WIN32
  ::DeleteFileW(name);
#else
  ::unlink(name);
#endif
}

void RemoveRegisteredNames() {
  std::filesystem::path::value_type name[kMaxName];
  for (const std::atomic<Chunk*>& entry : chunks) {
    const Chunk* chunk = entry.load(std::memory_order_acquire);
    if (chunk == nullptr) return;
    for (std::size_t place = 0; place < chunk->slots.size(); ++place) {
      const Slot& slot = chunk->slots[place];
      const unsigned before = slot.sequence.load(std::memory_order_acquire);
      if (before % 2 != 0) continue;
      std::memcpy(name, chunk->names[place], sizeof name);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (slot.sequence.load(std::memory_order_relaxed) == before) RemoveName(name);
    }
  }
}

#ifdef _WIN32
// Runs on a thread of its own that the system starts for the event; the
// default handler after it then ends the program as the event would have.
BOOL WINAPI OnConsoleEvent(DWORD /*event*/) {
  RemoveRegisteredNames();
  return FALSE;
}
#else
constexpr std::array<int, 4> kCleanedUpSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  RemoveRegisteredNames();
  errno = saved_errno;
  // The handler was installed to run once; the signal, raised again, now
  // ends the program the usual way once the handler returns.
  static_cast<void>(::raise(signal_number));
}
#endif

}  // namespace

void InstallSignalCleanup() {
#ifdef _WIN32
  // Ctrl+C, Ctrl+Break, the console window closed, logoff and shutdown.
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  for (const int signal_number : kCleanedUpSignals) {
    struct sigaction current {};
    ::sigaction(signal_number, nullptr, &current);
    // A signal that the program was started to ignore (nohup, a shell's
    // background job) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
  static_cast<void>(::signal(SIGXFSZ, SIG_IGN));
#endif
}

TemporaryNameRegistration::TemporaryNameRegistration(const std::filesystem::path& path) noexcept : slot_(-1) {
  const std::filesystem::path::string_type& name = path.native();
  if (name.size() >= kMaxName) return;
  slot_ = ClaimSlot();
  if (slot_ < 0) return;
  Chunk& chunk = ChunkOf(slot_);
  std::memcpy(chunk.names[PlaceIn(slot_)], name.c_str(), (name.size() + 1) * sizeof name[0]);
  chunk.slots[PlaceIn(slot_)].sequence.fetch_add(1, std::memory_order_release);
}

TemporaryNameRegistration::~TemporaryNameRegistration() {
  if (slot_ < 0) return;
  Slot& slot = ChunkOf(slot_).slots[PlaceIn(slot_)];
  slot.sequence.fetch_add(1, std::memory_order_release);
  slot.taken.store(false, std::memory_order_release);
}

}  // namespace lgz
