#ifndef LGZ_READER_STANDARD_FILES_H_
#define LGZ_READER_STANDARD_FILES_H_

#include <filesystem>
#include <memory>

#include "format/sequential_file.h"

// The reader's files, opened through the C library: the library carries
// the format alone, without the platform's file systems, threads and
// signals, so that the programs that link it get none of them.
namespace lgz {

class StandardFiles final : public ReadableFiles {
 public:
  // What the name leads to is checked before it is opened, since opening a
  // FIFO would wait for a writer; the C library cannot check the file that
  // it opened. Its files have no identity (FileIdentity{}).
  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
};

}  // namespace lgz

#endif  // LGZ_READER_STANDARD_FILES_H_
