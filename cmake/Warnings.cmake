# Warnings apply to our own targets only, never to the libraries' headers.
add_library(velmoran_warnings INTERFACE)
target_compile_options(velmoran_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(VELMORAN_WERROR)
  target_compile_options(velmoran_warnings INTERFACE -Werror)
endif()

# The code under src/ also keeps out shadowed names, implicit narrowing and sign changes, and C casts. The
# tests, benchmarks and fuzz targets keep the set above: there these checks would mostly flag literals
# compared with sizes and counts.
add_library(velmoran_src_warnings INTERFACE)
target_link_libraries(velmoran_src_warnings INTERFACE velmoran_warnings)
target_compile_options(velmoran_src_warnings INTERFACE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
