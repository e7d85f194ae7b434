# The codec module stand-ins that the vocoder and frame-coded format tests load at run time.
list(APPEND AUDIO_TEST_NEEDS VashelCodec LodrinCodec CorminthCodecDll PraxelCodec TundrilCodec)
# The frame-coded format tests of audio_formats_tests load them as well.
if(TARGET audio_formats_tests)
  add_dependencies(audio_formats_tests VashelCodec LodrinCodec CorminthCodecDll PraxelCodec TundrilCodec)
endif()
