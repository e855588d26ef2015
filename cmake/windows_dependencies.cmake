# The libraries of the Windows build (cmake/mingw-w64-x86_64.cmake), compiled here from Debian's sources:
# SQLite and SQLiteCpp as unpacked by scripts/windows-sources (WELMORA_WINDOWS_SOURCES), nlohmann/json's
# headers as nlohmann-json3-dev installs them, GoogleTest from the googletest package's /usr/src/googletest.
# They take the names the Linux build finds with find_package, so the layers link them the same way.
enable_language(C)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

set(WELMORA_WINDOWS_SOURCES "" CACHE PATH "Folder made by scripts/windows-sources (sqlite3/, sqlitecpp/)")
if(NOT EXISTS "${WELMORA_WINDOWS_SOURCES}/sqlite3/sqlite3.c" OR NOT EXISTS "${WELMORA_WINDOWS_SOURCES}/sqlitecpp/src")
  message(FATAL_ERROR "The Windows build needs -DWELMORA_WINDOWS_SOURCES=<folder made by scripts/windows-sources>")
endif()

# nlohmann/json: headers only. A copy below the build folder, so that the compiler is never pointed at
# the build machine's /usr/include.
set(WELMORA_NLOHMANN_HEADERS /usr/include/nlohmann)
if(NOT EXISTS "${WELMORA_NLOHMANN_HEADERS}/json.hpp")
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev (scripts/install-deps)")
endif()
file(COPY "${WELMORA_NLOHMANN_HEADERS}" DESTINATION "${CMAKE_BINARY_DIR}/windows-include")
add_library(welmora_nlohmann_json INTERFACE)
target_include_directories(welmora_nlohmann_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/windows-include")
add_library(nlohmann_json::nlohmann_json ALIAS welmora_nlohmann_json)

# SQLite with the compile options of Debian's libsqlite3, so that a database behaves the same on both
# systems (the column metadata SQLiteCpp uses, the secure delete, the same limits).
set(WELMORA_SQLITE_DIR "${WELMORA_WINDOWS_SOURCES}/sqlite3")
add_library(welmora_sqlite3 STATIC "${WELMORA_SQLITE_DIR}/sqlite3.c")
target_include_directories(welmora_sqlite3 SYSTEM PUBLIC "${WELMORA_SQLITE_DIR}")
target_compile_definitions(
  welmora_sqlite3
  PUBLIC SQLITE_ENABLE_COLUMN_METADATA
  PRIVATE SQLITE_SECURE_DELETE SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS SQLITE_ENABLE_FTS5 SQLITE_ENABLE_RTREE=1
          SQLITE_SOUNDEX=1 SQLITE_ENABLE_UNLOCK_NOTIFY SQLITE_OMIT_LOOKASIDE=1 SQLITE_ENABLE_DBSTAT_VTAB
          SQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 SQLITE_ENABLE_JSON1 SQLITE_LIKE_DOESNT_MATCH_BLOBS
          SQLITE_THREADSAFE=1 SQLITE_USE_URI=1 SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_MAX_VARIABLE_NUMBER=250000)
target_compile_options(welmora_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS welmora_sqlite3)

# SQLiteCpp: its sources only (the copy of SQLite that its tarball carries is left aside).
set(WELMORA_SQLITECPP_DIR "${WELMORA_WINDOWS_SOURCES}/sqlitecpp")
file(GLOB WELMORA_SQLITECPP_SOURCES "${WELMORA_SQLITECPP_DIR}/src/*.cpp")
add_library(SQLiteCpp STATIC ${WELMORA_SQLITECPP_SOURCES})
target_include_directories(SQLiteCpp SYSTEM PUBLIC "${WELMORA_SQLITECPP_DIR}/include")
target_link_libraries(SQLiteCpp PUBLIC welmora_sqlite3)
target_compile_options(SQLiteCpp PRIVATE -w)

# The test programs run under Wine (tests/windows/wine-run) in a Wine prefix of this build folder.
set(WELMORA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Throw-away Wine prefix of the tests")
# With the Qt of scripts/windows-libraries the test programs find its DLLs and plugins there, and MinGW's
# runtime DLLs where Debian installs them.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  if(WELMORA_WINDOWS_LIBRARIES)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "/usr/bin/env"
        "WELMORA_WINE_DLL_DIRS=${WELMORA_WINDOWS_LIBRARIES}/bin:/usr/lib/gcc/x86_64-w64-mingw32/12-posix:/usr/x86_64-w64-mingw32/lib"
        "WELMORA_WINE_QT_PLUGINS=${WELMORA_WINDOWS_LIBRARIES}/plugins"
        "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run" "${WELMORA_WINE_PREFIX}")
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run;${WELMORA_WINE_PREFIX}")
  endif()
endif()

if(WELMORA_BUILD_TESTS)
  set(WELMORA_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${WELMORA_GOOGLETEST_SOURCES}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
