add_bench(gdi_raster SOURCES ${PROJECT_SOURCE_DIR}/bench/gdi_raster.cpp DEPENDS platform_gdi)
