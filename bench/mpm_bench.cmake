# Encode speed of the MD4 and MDM coders and their file export on 60 s of 8 kHz speech (goal: 10x real time).
add_bench(mpm_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/mpm_bench.cpp DEPENDS audio)
