# The RIFF WAVE file object (at the top of audio/), the sound-file factory and the chip sound-file formats.
list(APPEND AUDIO_SOURCES
  wav_file.cpp
  formats/wav_file_format.cpp
  formats/src_file.cpp
  formats/rbf_file.cpp
)
