# The frame-coder halves of the LPC frame formats (CP1-CP3, MCP, MVC) and of the outside-module formats with
# frame tables (KLP, SBD, ESB).
list(APPEND AUDIO_SOURCES
  formats/cp_file.cpp
  formats/klp_file.cpp
)
list(APPEND AUDIO_DEPENDS platform_module platform_msg)
