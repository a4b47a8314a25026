# The editing trace's reader, for the trace benchmark and the trace test.
find_package(ZLIB REQUIRED)
add_library(VornEditingTrace STATIC "${CMAKE_CURRENT_LIST_DIR}/EditingTrace.cpp")
target_include_directories(VornEditingTrace PUBLIC "${PROJECT_SOURCE_DIR}/bench")
target_compile_definitions(VornEditingTrace PRIVATE VORN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(VornEditingTrace PUBLIC VornAdapter VornRTE VornDOM VornUtils PRIVATE ZLIB::ZLIB)
vorn_warnings(VornEditingTrace)
