# Project-information stores: synthesis library, pin map, script project, IR options and protocols.
list(APPEND PROJECT_SOURCES
  synth_lib_config_info_mgr.cpp
)
list(APPEND PROJECT_SOURCES
  lumetra_pin_map_info_mgr.cpp
  sv_ir_options_ex_info_mgr.cpp
  kestrul_info_mgr.cpp
)
list(APPEND PROJECT_SOURCES
  ir_protocol.cpp
  ir_protocol_info_mgr.cpp
)
