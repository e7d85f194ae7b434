# Encode speed of the speech formats (PAM, AD4, M4S, 20D) on 60 s of 8 kHz audio.
add_bench(speech_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/speech_bench.cpp DEPENDS audio)
