# Load time and peak memory of the ini store (10,000 sections of 50 keys).
add_bench(ini_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/ini_bench.cpp DEPENDS base)
