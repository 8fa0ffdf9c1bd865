# Test executables run under Wine, in the build tree's own prefix, each in a scratch directory of
# its own so that files a test writes (dump.out, pb.ini, libraries) never meet another test's.
set(WINE_TEST_ENV
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
    "WINEARCH=win32"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "DISPLAY=")

# zendry_wine_test(<name> <sources>...): a GoogleTest executable linked with the library code,
# run by ctest under Wine with its working directory in testrun/<name>. The directories bin/
# (zendry32.dll) and standin/ (the ORCA stand-in DLLs) are given to the test as ZENDRY_BIN_DIR
# and ZENDRY_STANDIN_DIR and the source tree as ZENDRY_SOURCE_DIR, all as Windows paths on
# Wine's Z: drive, without a trailing backslash.
# All tests share one prefix: one registry, one desktop, one Windows directory. A test that sets
# state the library reads (the App Paths key of PB050.EXE, PB.INI in the Windows directory) must
# run alone (RUN_SERIAL), since every ORCA load and PB.INI search of another test would see it; a
# test that only needs to keep apart from another uses RESOURCE_LOCK.
function(zendry_windows_path out unix_path)
  string(REPLACE "/" "\\\\" p "${unix_path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

function(zendry_wine_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zendry_core gtest_main)
  zendry_windows_path(src_win ${CMAKE_SOURCE_DIR})
  zendry_windows_path(bin_win ${CMAKE_BINARY_DIR}/bin)
  zendry_windows_path(standin_win ${CMAKE_BINARY_DIR}/standin)
  target_compile_definitions(${name} PRIVATE
      "ZENDRY_SOURCE_DIR=\"${src_win}\""
      "ZENDRY_BIN_DIR=\"${bin_win}\""
      "ZENDRY_STANDIN_DIR=\"${standin_win}\"")
  set(run_dir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${run_dir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${run_dir})
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${WINE_TEST_ENV}"
      TIMEOUT 300
      # A crash in a MinGW GoogleTest executable can end the process without a failure line.
      FAIL_REGULAR_EXPRESSION "wine: Unhandled (exception|page fault)|Unhandled exception:")
  add_dependencies(${name} zendry32)
  if(TARGET standin_all)
    add_dependencies(${name} standin_all)
  endif()
endfunction()
