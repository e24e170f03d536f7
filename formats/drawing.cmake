# DOT and HTML writers: the final flow as a Graphviz digraph, and the page that
# steps through a run on a drawing laid out by Graphviz's C library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GRAPHVIZ REQUIRED IMPORTED_TARGET libgvc libcgraph)
find_package(nlohmann_json REQUIRED)

add_library(maxflow_drawing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dot_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_page.cpp)
target_include_directories(maxflow_drawing PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(maxflow_drawing PUBLIC cxx_std_17)
target_link_libraries(maxflow_drawing PRIVATE PkgConfig::GRAPHVIZ nlohmann_json::nlohmann_json)
