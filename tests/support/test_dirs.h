/* The directories a test works with, handed over at run time through the environment that
 * ctest gives it (cmake/wine-tests.cmake for the Wine tests, the top-level CMakeLists.txt for
 * the native ones), so that no path is compiled into a test. Force-included into every test
 * source: ZENDRY_SOURCE_DIR and the others are expressions giving a const char*, used as
 * std::string(ZENDRY_SOURCE_DIR) + "\\x". Under Wine they are short drive paths (S:, T:). */
#pragma once

#include <stdio.h>
#include <stdlib.h>

/* The value of the environment variable; a test run without it stops here with a message. */
static inline const char* ZendryTestDir(const char* variable)
{
    const char* value = getenv(variable);
    if (value == NULL || value[0] == '\0') {
        fprintf(stderr, "%s is not set: run the tests through ctest (./scripts/test.sh)\n",
                variable);
        exit(2);
    }
    return value;
}

#undef ZENDRY_SOURCE_DIR
#undef ZENDRY_BIN_DIR
#undef ZENDRY_STANDIN_DIR
#undef ZENDRY_EXAMPLES_DIR
#undef ZENDRY_PROBE_DIR
#define ZENDRY_SOURCE_DIR ZendryTestDir("ZENDRY_SOURCE_DIR")
#define ZENDRY_BIN_DIR ZendryTestDir("ZENDRY_BIN_DIR")
#define ZENDRY_STANDIN_DIR ZendryTestDir("ZENDRY_STANDIN_DIR")
#define ZENDRY_EXAMPLES_DIR ZendryTestDir("ZENDRY_EXAMPLES_DIR")
#define ZENDRY_PROBE_DIR ZendryTestDir("ZENDRY_PROBE_DIR")
