add_bench(packer_bench SOURCES packer_bench.cpp DEPENDS packer_core)
