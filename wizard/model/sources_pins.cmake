# Pin model: register map, allocation, queries and patterns, user-defined mapping, RAM, checker.
list(APPEND WIZARD_MODEL_SOURCES
  pin_mapping.cpp
  pin_allocation.cpp
  pin_queries.cpp
  pin_ram.cpp
  user_pin_mapping.cpp
  pin_selection_checker.cpp
)
# The register-mapping files lie beside the module that reads them.
foreach(f IOMap.ini Q745H001_IOMap.ini)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/data/${f} ${TOOLSET_BIN_DIR}/${f} COPYONLY)
endforeach()
