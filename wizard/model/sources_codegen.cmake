# Script code generators: input actions, output states, their settings file and the script label update.
list(APPEND WIZARD_MODEL_SOURCES
  gen_text.cpp
  sv_ini_file.cpp
  user_settings.cpp
  code_gen_base.cpp
  state_code_gen.cpp
  input_action_720.cpp
  script_label_update.cpp
  output_state_720.cpp
  app_wizard_720.cpp)
list(APPEND WIZARD_MODEL_DEPENDS platform_sys platform_fw)
