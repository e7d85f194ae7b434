add_bench(fs_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/fs_bench.cpp DEPENDS platform_fs)
