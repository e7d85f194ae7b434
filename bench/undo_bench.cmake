add_bench(undo_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/undo_bench.cpp DEPENDS lumetra_model)
