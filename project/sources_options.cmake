# Option manager, IR option holder, extended script information and key-matrix placement.
list(APPEND PROJECT_SOURCES
  key_matrix_placement.cpp
  kestrul_extend_info_mgr.cpp
  sv_ir_options.cpp)
list(APPEND PROJECT_DEPENDS platform_shm platform_module)
