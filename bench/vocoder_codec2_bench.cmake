# The LPC vocoder's encoder (mode 1) and decoder against codec2's c2enc and c2dec 1200 on 10 minutes of sound.
add_bench(vocoder_codec2_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/vocoder_codec2_bench.cpp DEPENDS audio)
