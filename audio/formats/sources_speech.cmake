# The speech formats: Enhanced ADPCM containers (EAM, AD4, SAM), pitch-shifted ADPCM (PAM), the K720 and
# Q720H word streams, the Q720 MD4 word streams (20D, 20N) and the MD4S formats (M4S, Q4S).
list(APPEND AUDIO_SOURCES
  formats/eam_file.cpp
  formats/e2a_file.cpp
  formats/sam_file.cpp
  formats/pam_file.cpp
  formats/k720_mpm_file.cpp
  formats/q720_md4_file.cpp
  formats/md4s_file.cpp
)
