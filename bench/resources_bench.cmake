add_bench(resources_bench SOURCES resources_bench.cpp DEPENDS resources)
