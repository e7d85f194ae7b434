# The codec module stand-ins that the vocoder and frame-coded format tests load at run time.
list(APPEND AUDIO_TEST_NEEDS VashelCodec LodrinCodec CorminthCodecDll PraxelCodec TundrilCodec)
