# DIMACS benchmark tools: a problem generator, Boost Graph's reader and
# solvers as the reference (a benchmark dependency only, header-only parts),
# the program's reader alone, and the bare parse the reader is measured against.
find_package(Boost REQUIRED)
add_executable(generate_dimacs ${CMAKE_CURRENT_LIST_DIR}/generate_dimacs.cpp)
add_executable(boost_max_flow ${CMAKE_CURRENT_LIST_DIR}/boost_max_flow.cpp)
target_link_libraries(boost_max_flow PRIVATE Boost::boost)
target_include_directories(boost_max_flow PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(boost_max_flow PRIVATE cxx_std_17)
add_executable(read_dimacs ${CMAKE_CURRENT_LIST_DIR}/read_dimacs.cpp)
target_link_libraries(read_dimacs PRIVATE maxflow_dimacs)
add_executable(reader_floor ${CMAKE_CURRENT_LIST_DIR}/reader_floor.cpp)
target_compile_features(reader_floor PRIVATE cxx_std_17)
add_executable(generate_family ${CMAKE_CURRENT_LIST_DIR}/generate_family.cpp)
target_compile_features(generate_family PRIVATE cxx_std_17)
# The peers the benchmark times against: Boost Graph's, igraph's, LEMON's and
# Boykov and Kolmogorov's max-flow solvers behind one reader (benchmark
# dependencies only, like Boost above; tools/setup.sh --bench installs them).
find_package(PkgConfig REQUIRED)
pkg_check_modules(IGRAPH REQUIRED IMPORTED_TARGET igraph)
pkg_check_modules(LEMON REQUIRED IMPORTED_TARGET lemon)
pkg_check_modules(LIBMAXFLOW REQUIRED IMPORTED_TARGET maxflow)
add_executable(peer_max_flow ${CMAKE_CURRENT_LIST_DIR}/peer_max_flow.cpp)
target_link_libraries(peer_max_flow PRIVATE Boost::boost PkgConfig::IGRAPH PkgConfig::LEMON
                                            PkgConfig::LIBMAXFLOW)
target_include_directories(peer_max_flow PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(peer_max_flow PRIVATE cxx_std_17)
# maxflow::solve through the library alone, the Python module's yardstick.
add_executable(solve_library ${CMAKE_CURRENT_LIST_DIR}/solve_library.cpp)
target_link_libraries(solve_library PRIVATE maxflow_api)
