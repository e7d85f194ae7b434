# Option manager, IR option holder, extended script information and key-matrix placement.
list(APPEND PROJECT_SOURCES
  key_matrix_placement.cpp
  kestrul_extend_info_mgr.cpp
  sv_ir_options.cpp
  sv_option_mgr.cpp
  sv_option_pages.cpp
  sv_option_hardware.cpp
  sv_option_pins.cpp
  sv_option_keymatrix.cpp
  sv_option_check.cpp
  sv_option_project.cpp)
list(APPEND PROJECT_DEPENDS platform_shm platform_module platform_msg)
