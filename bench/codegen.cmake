add_bench(codegen_bench SOURCES codegen_bench.cpp DEPENDS wizard_model)
