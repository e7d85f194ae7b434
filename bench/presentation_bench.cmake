add_bench(presentation_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/presentation_bench.cpp DEPENDS lumetra_model)
