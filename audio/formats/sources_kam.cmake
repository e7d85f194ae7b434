# The KAM, KMD / KM5 and APM / AP6 chip sound files.
list(APPEND AUDIO_SOURCES
  formats/kam_file.cpp
  formats/kmd_file.cpp
  formats/apm_file.cpp
)
