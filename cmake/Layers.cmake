# One static library per folder of src/. A layer sees the headers of exactly the layers it links: its
# include root in the build tree holds links to its own folder only, and the roots of the layers below reach
# it through their PUBLIC link, so including a layer that is not linked fails to compile.
function(velmoran_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;PUBLIC;PRIVATE")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  list(TRANSFORM layer_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(velmoran_${name} STATIC ${layer_SOURCES})
  target_include_directories(velmoran_${name} PUBLIC ${root})
  target_link_libraries(velmoran_${name} PUBLIC ${layer_PUBLIC} PRIVATE velmoran_src_warnings ${layer_PRIVATE})
endfunction()
