# The plain per-sample path that the engine must match bit for bit: the engine tests compare with
# it and the benchmarks time it. Included by tests/engine and, when the tests are not built, by bench.
add_library(quorl_engine_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/ReferenceReverb.cpp)
target_link_libraries(quorl_engine_reference PUBLIC quorl_engine PRIVATE quorl_warnings)
target_include_directories(quorl_engine_reference PUBLIC ${CMAKE_CURRENT_LIST_DIR})
