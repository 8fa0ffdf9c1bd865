# The portable sources: every source that builds natively, without Windows, for the native
# tests, the benchmarks and the fuzz targets. ZENDRY_ROOT is the checkout. *_win.cpp files use
# Win32; the other files of these folders need only the standard library.
file(GLOB PORTABLE_SOURCES CONFIGURE_DEPENDS
     ${ZENDRY_ROOT}/src/core/*.cpp ${ZENDRY_ROOT}/src/analysis/*.cpp
     ${ZENDRY_ROOT}/src/object/*.cpp ${ZENDRY_ROOT}/src/edit/*.cpp
     ${ZENDRY_ROOT}/src/search/*.cpp ${ZENDRY_ROOT}/src/app/*.cpp
     ${ZENDRY_ROOT}/src/library/*.cpp
     ${ZENDRY_ROOT}/src/platform/*.cpp ${ZENDRY_ROOT}/src/common/*.cpp
     ${ZENDRY_ROOT}/src/orca/pb_directory.cpp
     ${ZENDRY_ROOT}/src/orca/orca_versions.cpp)
list(FILTER PORTABLE_SOURCES EXCLUDE REGEX "_win\\.cpp$")

# The stand-in's portable part: the library format, its salvage read, the export text, the
# compile check, the scans and the entry-name index. Its native tests, the fuzz targets and the
# benchmarks build it; standin/CMakeLists.txt adds the Windows part for the ORCA stand-in DLLs.
set(STANDIN_PORTABLE_SOURCES
    ${ZENDRY_ROOT}/standin/compile_check.cpp ${ZENDRY_ROOT}/standin/entry_name_index.cpp
    ${ZENDRY_ROOT}/standin/export_text.cpp
    ${ZENDRY_ROOT}/standin/library_entry.cpp ${ZENDRY_ROOT}/standin/library_file.cpp
    ${ZENDRY_ROOT}/standin/library_salvage.cpp ${ZENDRY_ROOT}/standin/source_scan.cpp
    ${ZENDRY_ROOT}/standin/standin_errors.cpp)
