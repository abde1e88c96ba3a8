#ifndef LGZ_CONVERSION_WRITE_LANGUAGE_FILE_H_
#define LGZ_CONVERSION_WRITE_LANGUAGE_FILE_H_

#include <filesystem>
#include <string>

#include "conversion/convert_language_file.h"
#include "conversion/file_system.h"
#include "conversion/scrambled_file_writer.h"
#include "conversion/settings.h"
#include "conversion/source_item_reader.h"

namespace lgz {

// ConvertLanguageFile's steps up to the last record, through a reader and a
// writer that the caller keeps, so that their buffers serve many files: opens
// both, writes the count and every record, and closes the source. The target
// is left open, for the caller to close or to finish (ScrambledFileWriter);
// the summary has no warnings yet. Defined beside ConvertLanguageFile.
ConversionSummary WriteLanguageFile(const std::filesystem::path& folder, const std::string& file_name,
                                    ScrambleSettings settings, FileSystem& file_system, SourceItemReader& source,
                                    ScrambledFileWriter& target);

}  // namespace lgz

#endif  // LGZ_CONVERSION_WRITE_LANGUAGE_FILE_H_
