# The sample mail list's bytes, compiled into the model room, so that the
# program can tell the untouched sample list from a list of the user's.
set(brevix_sample_list ${CMAKE_SOURCE_DIR}/data/BRX.ML)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brevix_sample_list})
file(READ ${brevix_sample_list} brevix_sample_hex HEX)
string(LENGTH "${brevix_sample_hex}" brevix_sample_digits)
math(EXPR brevix_sample_size "${brevix_sample_digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," brevix_sample_bytes "${brevix_sample_hex}")
file(CONFIGURE OUTPUT ${BREVIX_GENERATED_DIR}/sample_list_bytes.cpp CONTENT
"// The sample mail list data/BRX.ML as installed (made by cmake/sample_list.cmake).
#include <cstddef>
namespace sample_list {
extern const unsigned char kBytes[] = {@brevix_sample_bytes@ 0};
extern const std::size_t kSize = @brevix_sample_size@;
}  // namespace sample_list
" @ONLY)
list(APPEND BREVIX_GENERATED_model ${BREVIX_GENERATED_DIR}/sample_list_bytes.cpp)
