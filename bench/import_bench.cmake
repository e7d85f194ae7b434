add_bench(import_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/import_bench.cpp DEPENDS lumetra_model platform_registry platform_fs)
if(TARGET import_bench)
  # It runs the editor's batch mode.
  add_dependencies(import_bench Lumetra)
endif()
