# Encode and decode speed of the LPC vocoder (modes 1-3, 60 s of speech).
add_bench(vocoder_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/vocoder_bench.cpp DEPENDS audio)
