# Build options store.
list(APPEND PROJECT_SOURCES
  build_options_k720.cpp
)
