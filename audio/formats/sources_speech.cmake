# The speech formats: Enhanced ADPCM containers (EAM, AD4, SAM), pitch-shifted ADPCM (PAM), the K720 and
# Q720H word streams and the MD4S formats.
list(APPEND AUDIO_SOURCES
  formats/eam_file.cpp
  formats/e2a_file.cpp
  formats/sam_file.cpp
  formats/pam_file.cpp
  formats/k720_mpm_file.cpp
)
