# The layers without Qt and their tests, for the Windows cross build (scripts/test-windows).
# A cross build cannot use the host's packages directly: header-only nlohmann-json comes
# through a folder holding only its headers (never /usr/include itself, whose C headers would
# shadow MinGW's), simdjson and GoogleTest are built from Debian's sources.
set(SCRUBLINE_HOST_HEADERS "" CACHE PATH "A folder holding the host's nlohmann/ headers only")
set(SCRUBLINE_SIMDJSON_SOURCE "" CACHE PATH
  "simdjson's singleheader/ folder (simdjson.h, simdjson.cpp); empty: core only")
set(SCRUBLINE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")

find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${SCRUBLINE_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

if(SCRUBLINE_SIMDJSON_SOURCE)
  add_library(simdjson STATIC ${SCRUBLINE_SIMDJSON_SOURCE}/simdjson.cpp)
  target_include_directories(simdjson SYSTEM PUBLIC ${SCRUBLINE_SIMDJSON_SOURCE})
  target_compile_options(simdjson PRIVATE -O2)
  add_library(simdjson::simdjson ALIAS simdjson)
endif()

add_compile_options(-Wall -Wextra)
add_subdirectory(src)

enable_testing()
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SCRUBLINE_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
add_subdirectory(tests)
