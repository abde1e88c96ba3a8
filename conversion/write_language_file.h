#ifndef LGZ_CONVERSION_WRITE_LANGUAGE_FILE_H_
#define LGZ_CONVERSION_WRITE_LANGUAGE_FILE_H_

#include <filesystem>

#include "conversion/convert_language_file.h"
#include "conversion/file_system.h"
#include "conversion/scrambled_file_writer.h"
#include "conversion/source_item_reader.h"

namespace lgz {

// ScrambleLanguageSource's steps for a file target up to the last record,
// through a reader and a writer that the caller keeps, so that their buffers
// serve many files: opens both, writes the count and every record, and closes
// the source. The target is left open, for the caller to close or to finish
// (ScrambledFileWriter) when the summary says it is to be written. Defined
// beside ScrambleLanguageSource.
ConversionSummary WriteLanguageFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                    const ConversionOptions& options, SourceItemReader& reader,
                                    ScrambledFileWriter& writer);

}  // namespace lgz

#endif  // LGZ_CONVERSION_WRITE_LANGUAGE_FILE_H_
