# The portable sources: every source that builds natively, without Windows: all of src/ but the
# *_win.cpp files (which use Win32), with the *_posix.cpp files in their place. The native tests
# and tool, the benchmarks and the fuzz targets build them. ZENDRY_ROOT is the checkout.
file(GLOB PORTABLE_SOURCES CONFIGURE_DEPENDS ${ZENDRY_ROOT}/src/*/*.cpp)
list(FILTER PORTABLE_SOURCES EXCLUDE REGEX "_win\\.cpp$")

# The stand-in's portable part: the library format, its salvage read, the export text, the
# compile check, the scans and the entry-name index. Its native tests, the fuzz targets and the
# benchmarks build it.
set(STANDIN_PORTABLE_SOURCES
    ${ZENDRY_ROOT}/standin/compile_check.cpp ${ZENDRY_ROOT}/standin/entry_name_index.cpp
    ${ZENDRY_ROOT}/standin/export_text.cpp
    ${ZENDRY_ROOT}/standin/library_entry.cpp ${ZENDRY_ROOT}/standin/library_file.cpp
    ${ZENDRY_ROOT}/standin/library_salvage.cpp ${ZENDRY_ROOT}/standin/source_scan.cpp
    ${ZENDRY_ROOT}/standin/standin_errors.cpp)
# Our ORCA over that part: its sessions, operations and entry points and the shared part of its
# file store, portable too; each build adds the system's part of the store
# (library_store_win.cpp, library_store_posix.cpp).
set(STANDIN_ORCA_SOURCES
    ${ZENDRY_ROOT}/standin/orca_entry_points.cpp ${ZENDRY_ROOT}/standin/standin_operations.cpp
    ${ZENDRY_ROOT}/standin/standin_session.cpp ${ZENDRY_ROOT}/standin/library_store.cpp)
