// The installed platform/version.h must give the version that the package reports: the build
// passes the package's version (find_package's KYT_VERSION_*, or pkg-config --modversion) as
// KYT_EXPECTED_MAJOR, _MINOR and _PATCH.
#pragma once

#include "platform/version.h"

#if !defined(KYT_EXPECTED_MAJOR) || !defined(KYT_EXPECTED_MINOR) || !defined(KYT_EXPECTED_PATCH)
#error "the consumer build passes the package's version as KYT_EXPECTED_MAJOR, _MINOR, _PATCH"
#endif
static_assert(KYT_VERSION_MAJOR == KYT_EXPECTED_MAJOR && KYT_VERSION_MINOR == KYT_EXPECTED_MINOR &&
                  KYT_VERSION_PATCH == KYT_EXPECTED_PATCH,
              "platform/version.h differs from the installed package's version");
static_assert(KYT_VERSION ==
                  KYT_EXPECTED_MAJOR * 10000 + KYT_EXPECTED_MINOR * 100 + KYT_EXPECTED_PATCH,
              "KYT_VERSION is MAJOR * 10000 + MINOR * 100 + PATCH");
