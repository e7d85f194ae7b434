# Build statistics of 10,000 resources with 50,000 source references: filled in name order and written as a report.
add_bench(project_stats_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/project_stats_bench.cpp DEPENDS project)
