# The MIPS-First PWM handler and the block coders of the MPM container family.
list(APPEND AUDIO_SOURCES
  codecs/mf_pwm_handler.cpp
)
