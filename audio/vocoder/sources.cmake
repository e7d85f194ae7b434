# The LPC vocoder (fixed-point kit, analysis, LSF quantiser, pitch and pulse search, encoder, decoder)
# and the CLP / MCLP frame converters.
list(APPEND AUDIO_SOURCES
  vocoder/fixed_point.cpp
  vocoder/vocoder_tables.cpp
  vocoder/lsf_codebooks.cpp
  vocoder/lpc_analyzer.cpp
  vocoder/lsf_quantizer.cpp
  vocoder/pitch_search.cpp
  vocoder/vcd_encoder.cpp
  vocoder/vcd_decoder.cpp
  vocoder/vcd_file.cpp
  vocoder/vcd_to_clp_frame.cpp
)
