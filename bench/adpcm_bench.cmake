# IMA and MS ADPCM WAVE decoding through the sound-file factory, against sox.
add_bench(adpcm_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/adpcm_bench.cpp DEPENDS audio)
