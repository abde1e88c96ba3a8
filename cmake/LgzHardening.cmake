# lgz_hardening: the compiler and linker hardening that Debian expects of
# every binary it ships (hardening-check, dpkg-buildflags with
# hardening=+all): fortified C library calls, stack protection and stack
# clash protection, control-flow protection on x86, and a relocation table
# that is read-only from the start (full RELRO, -z now). Position-independent executables are the compiler's
# default on Debian. Each shipped binary, and every library in it, links it.
# Off under the sanitizers, which bring checks of their own and do not mix
# with fortification, and for Windows, whose binaries are no ELF files (and
# whose MinGW-w64 runtime would need libssp for the same checks).
option(LGZ_HARDENING "Build the shipped programs and libraries with Debian's hardening flags" ON)
add_library(lgz_hardening INTERFACE)
string(REGEX MATCH "^(x86_64|AMD64|i[3-6]86)$" lgz_x86 "${CMAKE_SYSTEM_PROCESSOR}")
set(LGZ_HARDENED OFF)
if(LGZ_HARDENING AND NOT (LGZ_SANITIZE OR LGZ_FUZZ OR WIN32) AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # What the package check expects: fortification needs an optimised build.
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(LGZ_HARDENED ON)
  endif()
  target_compile_options(lgz_hardening INTERFACE
    -fstack-protector-strong
    -fstack-clash-protection
    "$<$<BOOL:${lgz_x86}>:-fcf-protection>"
    # Fortification needs the optimiser; a Debug build would only warn.
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  target_link_options(lgz_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
