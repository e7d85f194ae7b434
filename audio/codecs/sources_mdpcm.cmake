# The MDPCM block coders, the new (analysis-by-synthesis) ADPCM coder and the 6-bit ADPCM coder.
list(APPEND AUDIO_SOURCES
  codecs/mdpcm_enc_dec.cpp
  codecs/mdpcm_codec_free_frame_size.cpp
  codecs/adpcm_enc_dec_6bit.cpp
  codecs/new_adpcm_enc_dec.cpp
)
