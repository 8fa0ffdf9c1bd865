# The portable core: every source that builds natively, without Windows or ORCA, for the native
# tests, the benchmarks and the fuzz targets. ZENDRY_ROOT is the checkout. *_win.cpp files need
# Windows; the other files of these folders need only the standard library.
file(GLOB PORTABLE_SOURCES CONFIGURE_DEPENDS
     ${ZENDRY_ROOT}/src/core/*.cpp ${ZENDRY_ROOT}/src/analysis/*.cpp
     ${ZENDRY_ROOT}/src/object/*.cpp ${ZENDRY_ROOT}/src/edit/*.cpp
     ${ZENDRY_ROOT}/src/search/*.cpp ${ZENDRY_ROOT}/src/app/*.cpp
     ${ZENDRY_ROOT}/src/platform/*.cpp ${ZENDRY_ROOT}/src/common/*.cpp
     ${ZENDRY_ROOT}/src/orca/pb_directory.cpp
     ${ZENDRY_ROOT}/src/orca/orca_versions.cpp)
list(FILTER PORTABLE_SOURCES EXCLUDE REGEX "_win\\.cpp$")
