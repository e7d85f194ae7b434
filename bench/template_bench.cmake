# Expansion of a 5,000-line template by the format wizard's template values (K720 chip stand-in).
add_bench(template_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/template_bench.cpp DEPENDS wizard_model)
if(TARGET template_bench AND TARGET Partlore)
  add_dependencies(template_bench Partlore)
endif()
