# Sample codecs, level processors, speech kernels and the chip-format decoders of compiled sound data.
list(APPEND AUDIO_SOURCES
  codecs/speech_kernels.cpp
  codecs/adpcm_enc_dec.cpp
  codecs/wav_file_codec_info.cpp
  codecs/ms_adpcm_enc_dec.cpp
  codecs/dvi_adpcm_codec.cpp
  codecs/nve_mgr.cpp
  codecs/nsc_mgr.cpp
  codecs/mdm_decoder.cpp
  codecs/md4_decoder.cpp
  codecs/k720_mpm_decoder.cpp
  codecs/apm_decoder.cpp
  codecs/e2a_decoder.cpp
  codecs/rbf_decoder.cpp
)
