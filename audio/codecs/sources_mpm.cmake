# The MIPS-First PWM handler and the block coders of the MPM container family.
list(APPEND AUDIO_SOURCES
  codecs/mf_pwm_handler.cpp
  codecs/kq_mdpcm_enc_dec.cpp
  codecs/md4_enc_dec.cpp
)
