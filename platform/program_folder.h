#ifndef LGZ_PLATFORM_PROGRAM_FOLDER_H_
#define LGZ_PLATFORM_PROGRAM_FOLDER_H_

#include <filesystem>

namespace lgz {

// The folder that holds the running program, as the system knows it, with
// the bytes of its name as they are; empty when the system cannot tell.
std::filesystem::path ProgramFolder();

}  // namespace lgz

#endif  // LGZ_PLATFORM_PROGRAM_FOLDER_H_
