# Enhanced ADPCM codecs, the pitch shift analysis and the MD4S / Q720 MD4 block coders of the speech formats.
list(APPEND AUDIO_SOURCES
  codecs/enhanced_adpcm_codec.cpp
  codecs/pcm_pitch_shift.cpp
  codecs/md4s_block_search.cpp
  codecs/md4s_enc_dec.cpp
  codecs/q720_md4_enc_dec.cpp
)
