// The file and buffer slots of the simple sound algorithms: a file is opened through the sound-file factory,
// so they live with the formats.
#include "audio/codecs/pcm_pitch_shift.h"
#include "audio/formats/wav_file.h"
#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"

// Runs one sound algorithm over a file on disk, an open sound file or a raw sample buffer. Each
// route ends in the class's Process call on a C_WavData: ProcessFile opens the path and goes
// through ProcessSoundFile, while ProcessBuffer wraps the bytes in a temporary sound.
template <class I>
bool C_PCMSimpleAlgorithm<I>::ProcessFile(LPCSTR inputPath, LPCSTR outputPath, DWORD outputType,
                                          I_ProgressCallback* progress) {
  if (!inputPath || !outputPath) return false;
  C_WavFileFormat factory;
  I_WavFile* file = factory.Open(inputPath, 1, 1);
  if (!file) return false;
  bool ok = this->ProcessSoundFile(file, progress);
  // Exported only after successful processing; the file is released whether or not either step
  // fails.
  if (ok) ok = file->ExportAs(outputType, outputPath) != 0;
  file->Release();
  return ok;
}

template <class I>
bool C_PCMSimpleAlgorithm<I>::ProcessSoundFile(I_WavFile* file, I_ProgressCallback* progress) {
  if (!file) return false;
  return this->Process(file->GetData(), progress);
}

template <class I>
bool C_PCMSimpleAlgorithm<I>::ProcessBuffer(BYTE* bytes, DWORD byteSize, DWORD sampleRate, WORD channels, WORD bits,
                                            WORD containerBits, BOOL isSigned, I_ProgressCallback* progress) {
  if (!bytes) return false;
  C_WavData* data = new C_WavData();
  data->SetFormat(sampleRate, byteSize, channels, bits, containerBits, isSigned);
  data->SetData(bytes, byteSize);
  const bool ok = this->Process(data, progress);
  data->Release();
  return ok;
}

// The template bodies live in this source file, so each algorithm interface used elsewhere needs
// its own instantiation line.
template class C_PCMSimpleAlgorithm<I_PCMPitchShift>;
