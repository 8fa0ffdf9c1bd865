# Test executables run under Wine, in the build tree's own prefix, each in a scratch directory of
# its own so that files a test writes (dump.out, pb.ini, libraries) never meet another test's.
# The prefix maps drive T: to the build tree and S: to a folder holding the checkout as
# S:\zendry and its neighbour ../shared as S:\shared (scripts/wine-prefix.sh), so the paths a
# test hands to the DLL are short and plain wherever the checkout lives. The directories a test
# needs reach it at run time through the environment (tests/support/test_dirs.h).
# The environment comes from the files the scripts read too: scripts/wine.env (Wine's settings;
# a KEY?=VALUE default is taken as it stands) and scripts/test-dirs.env (the directories).
function(zendry_read_env_file out file)
  file(STRINGS ${file} lines REGEX "^[A-Za-z_][A-Za-z0-9_]*[?]?=")
  set(entries)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^([A-Za-z0-9_]*)[?]=" "\\1=" line "${line}")
    list(APPEND entries "${line}")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  set(${out} ${entries} PARENT_SCOPE)
endfunction()
zendry_read_env_file(wine_env ${CMAKE_SOURCE_DIR}/scripts/wine.env)
zendry_read_env_file(test_dirs_env ${CMAKE_SOURCE_DIR}/scripts/test-dirs.env)
# WINE_ENV: Wine in the build tree's prefix (the example libraries are made with it too);
# WINE_TEST_ENV: that and the tests' directories.
set(WINE_ENV "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" ${wine_env})
set(WINE_TEST_ENV ${WINE_ENV} ${test_dirs_env})

# zendry_wine_test(<name> <sources>...): a GoogleTest executable linked with the library code,
# run by ctest under Wine with its working directory in testrun/<name> (T:\testrun\<name>).
# The test finds bin/ (zendry32.dll), standin/ (the ORCA stand-in DLLs), examples/ (the example
# libraries and PB.INI), the recording ORCA libraries and the source tree through the
# expressions ZENDRY_BIN_DIR, ZENDRY_STANDIN_DIR, ZENDRY_EXAMPLES_DIR, ZENDRY_PROBE_DIR and
# ZENDRY_SOURCE_DIR: Windows paths without a trailing backslash.
# All tests share one prefix: one registry, one desktop, one Windows directory. A test that sets
# state the library reads (the App Paths key of PB050.EXE, PB.INI in the Windows directory) must
# run alone (RUN_SERIAL), since every ORCA load and PB.INI search of another test would see it; a
# test that only needs to keep apart from another uses RESOURCE_LOCK.

# The Windows path under which Wine's programs see a file of the build or source tree.
function(zendry_windows_path out unix_path)
  file(RELATIVE_PATH in_build ${CMAKE_BINARY_DIR} ${unix_path})
  file(RELATIVE_PATH in_source ${CMAKE_SOURCE_DIR} ${unix_path})
  get_filename_component(shared_dir ${CMAKE_SOURCE_DIR}/../shared ABSOLUTE)
  file(RELATIVE_PATH in_shared ${shared_dir} ${unix_path})
  if(NOT in_build MATCHES "^\\.\\.")
    set(p "T:/${in_build}")
  elseif(NOT in_source MATCHES "^\\.\\.")
    set(p "S:/zendry/${in_source}")
  elseif(NOT in_shared MATCHES "^\\.\\.")
    set(p "S:/shared/${in_shared}")
  else()
    set(p "Z:${unix_path}")
  endif()
  string(REGEX REPLACE "([^:])/$" "\\1" p "${p}")
  # Doubled separators, as before: the text also goes into C string literals.
  string(REPLACE "/" "\\\\" p "${p}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()

function(zendry_wine_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zendry_core gtest_main)
  target_compile_options(${name} PRIVATE
      "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/support/test_dirs.h")
  # The shared helpers (tests/support) by their bare names.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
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
