# Statistics model: source references, records, lists, source-file index, repository parts.
list(APPEND PROJECT_SOURCES
  stat_names.cpp
  src_file_line.cpp
  prj_stat_src_file_info.cpp
  prj_stat_res_info.cpp
  prj_stat_info_lists.cpp
  instrument_index_info.cpp
  module_stat_res_info_manipulator.cpp
)
