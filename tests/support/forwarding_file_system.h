#ifndef LGZ_TESTS_SUPPORT_FORWARDING_FILE_SYSTEM_H_
#define LGZ_TESTS_SUPPORT_FORWARDING_FILE_SYSTEM_H_

#include "conversion/forwarding_file_system.h"

namespace lgz::testing {

// The test file systems change only the calls they are about.
using lgz::ForwardingFileSystem;

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_FORWARDING_FILE_SYSTEM_H_
