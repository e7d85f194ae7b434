# The module statistics and information hub.
list(APPEND PROJECT_SOURCES
  module_stat_info_mgr.cpp
)
