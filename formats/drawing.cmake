# DOT and HTML writers: the final flow as a Graphviz digraph, and the page that
# steps through a run on a drawing laid out by Graphviz's C library. The
# page's script and style are files in page/, embedded at build time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GRAPHVIZ REQUIRED IMPORTED_TARGET libgvc libcgraph)
find_package(nlohmann_json REQUIRED)

set(page_asset_dir ${CMAKE_CURRENT_LIST_DIR}/page)
set(page_asset_files ${page_asset_dir}/model.js ${page_asset_dir}/push_relabel_view.js ${page_asset_dir}/level_graph.js ${page_asset_dir}/page.js ${page_asset_dir}/page.css)
set(page_asset_header ${CMAKE_CURRENT_BINARY_DIR}/generated/formats/page_assets.h)
set(page_asset_command ${CMAKE_COMMAND} -DOUTPUT=${page_asset_header}
  -DNAMES=kPageModelScript,kPagePushRelabelScript,kPageLevelGraphScript,kPageScript,kPageStyle
  -DFILES=${page_asset_dir}/model.js,${page_asset_dir}/push_relabel_view.js,${page_asset_dir}/level_graph.js,${page_asset_dir}/page.js,${page_asset_dir}/page.css
  -P ${page_asset_dir}/embed.cmake)
# Made at configure time too, so that tools reading the compile database
# (clang-tidy) find the header before anything is built.
execute_process(COMMAND ${page_asset_command} COMMAND_ERROR_IS_FATAL ANY)
add_custom_command(
  OUTPUT ${page_asset_header}
  COMMAND ${page_asset_command}
  DEPENDS ${page_asset_files} ${page_asset_dir}/embed.cmake
  COMMENT "Embedding the page's script and style"
  VERBATIM)

add_library(maxflow_drawing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dot_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_page.cpp
  ${page_asset_header})
target_include_directories(maxflow_drawing PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(maxflow_drawing PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_features(maxflow_drawing PUBLIC cxx_std_17)
target_link_libraries(maxflow_drawing PRIVATE PkgConfig::GRAPHVIZ nlohmann_json::nlohmann_json)
