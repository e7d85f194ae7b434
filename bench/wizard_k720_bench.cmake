# A K720 key-scan template with K720 list blocks over 64 keys and 20 triggers, expanded by the
# K720-family template values (chip stand-in).
add_bench(wizard_k720_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/wizard_k720_bench.cpp DEPENDS wizard_service)
if(TARGET wizard_k720_bench AND TARGET Partlore)
  add_dependencies(wizard_k720_bench Partlore)
endif()
