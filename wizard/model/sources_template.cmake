# Template engine and the template value provider with its key-entry post-processing.
list(APPEND WIZARD_MODEL_SOURCES
  template_generator.cpp
  tf_template_generator.cpp
  tf_template_values_pins.cpp
  tf_template_values_timing.cpp
  tf_generate_file.cpp
)
