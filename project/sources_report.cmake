# Build options store.
list(APPEND PROJECT_SOURCES
  build_options_k720.cpp
)
list(APPEND PROJECT_SOURCES
  prj_stat_info_report.cpp
)
