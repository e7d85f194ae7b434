# Encode and decode speed of the chip codecs of the KAM, KMD and APM formats on 60 s of 8 kHz speech.
add_bench(kam_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/kam_bench.cpp DEPENDS audio)
