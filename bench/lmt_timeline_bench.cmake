# One repaint of every time-line window of the editor's view, 1,920 columns over a 10-minute sound.
add_bench(lmt_timeline_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/lmt_timeline_bench.cpp DEPENDS lumetra_ui)
