/*
 * Wraps each new file so that a callback runs at one chosen point of its making. CreateNewFile
 * hands the point and the callback to the wrapper, which checks the point in Append, Sync and
 * Publish and still forwards each call to the real file.
 */
#include "tests/support/stopping_file_system.h"

#include <utility>

namespace lgz::testing {
namespace {

class StoppingNewFile final : public NewFile {
 public:
  StoppingNewFile(std::unique_ptr<NewFile> base, StopPoint point, const std::function<void()>& stop)
      : base_(std::move(base)), point_(point), stop_(stop) {}

  void Append(std::string_view data) override {
    base_->Append(data);
    // The base already has the data here, and later appends do not stop again.
    if (++appends_ == 2) StopAt(StopPoint::kSecondAppend);
  }
  void CopyMetadataFrom(const std::filesystem::path& existing) override { base_->CopyMetadataFrom(existing); }
  void Sync() override {
    // Ahead of the base call: if `stop_` throws, nothing is flushed.
    StopAt(StopPoint::kSync);
    base_->Sync();
  }
  FileStatus TargetStatus(const std::filesystem::path& target) override { return base_->TargetStatus(target); }
  void Publish(const std::filesystem::path& target) override {
    StopAt(StopPoint::kPublish);
    base_->Publish(target);
  }

 private:
  void StopAt(StopPoint point) {
    if (point == point_) stop_();
  }

  std::unique_ptr<NewFile> base_;
  StopPoint point_;
  // Refers to the file system's own callback, so that object must outlive this file.
  const std::function<void()>& stop_;
  int appends_ = 0;
};

}  // namespace

std::unique_ptr<NewFile> StoppingFileSystem::CreateNewFile(const std::filesystem::path& folder,
                                                           std::string_view name_hint) {
  return std::make_unique<StoppingNewFile>(base().CreateNewFile(folder, name_hint), point_, stop_);
}

}  // namespace lgz::testing
