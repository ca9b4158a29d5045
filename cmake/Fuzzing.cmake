# Fuzz targets need clang's libFuzzer. With another compiler, or without the
# libFuzzer runtime, they are skipped (ISLANDFALL_FUZZ_READY stays off).
include(CheckCXXSourceCompiles)
set(ISLANDFALL_FUZZ_READY OFF)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "Fuzz targets skipped: they need clang (CXX=clang++)")
  return()
endif()
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
check_cxx_source_compiles(
  "#include <cstddef>
   #include <cstdint>
   extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
  ISLANDFALL_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ISLANDFALL_HAVE_LIBFUZZER)
  message(STATUS "Fuzz targets skipped: no libFuzzer runtime (apt-get install libclang-rt-14-dev)")
  return()
endif()
# Everything the targets reach is instrumented for coverage and checked by
# the address and undefined-behaviour sanitizers.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
set(ISLANDFALL_FUZZ_READY ON)
