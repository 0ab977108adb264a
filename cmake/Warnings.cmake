# Warnings apply to our own targets only, never to the libraries' headers.
add_library(velmoran_warnings INTERFACE)
target_compile_options(velmoran_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(VELMORAN_WERROR)
  target_compile_options(velmoran_warnings INTERFACE -Werror)
endif()
