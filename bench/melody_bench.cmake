# MIDI conversion of a 10,000-event file: parse and save, and the whole filter plus melody writer.
add_bench(melody_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/melody_bench.cpp DEPENDS melody_t745x)
