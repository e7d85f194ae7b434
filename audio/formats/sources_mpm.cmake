# The MPM container family: MPM, raw PCM, MDM/MDR/MD6, MD4/QM4, MD5/SMM.
list(APPEND AUDIO_SOURCES
  formats/mpm_file.cpp
  formats/pc8_file.cpp
  formats/mdm_file.cpp
  formats/md4_file.cpp
  formats/emm_file.cpp
)
