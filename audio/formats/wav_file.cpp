// C_WavFile: RIFF WAVE reading (PCM, MS ADPCM, IMA ADPCM, enciphered files), PCM writing with cues and chunks.
#include "audio/formats/wav_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "audio/codecs/dvi_adpcm_codec.h"
#include "audio/codecs/ms_adpcm_enc_dec.h"
#include "audio/codecs/nsc_mgr.h"
#include "audio/codecs/nve_mgr.h"
#include "audio/codecs/wav_file_codec_info.h"
#include "audio/resource_type.h"
#include "audio/riff_file.h"
#include "audio/wav_data.h"
#include "base/cipher_settings.h"
#include "base/encrypt_new_pc1.h"
#include "base/file_helpers.h"
#include "platform/fs/fs.h"

// Loads WAVE files into a C_WavData and writes one back as PCM. Open deciphers an enciphered file
// to a temporary copy, checks the chunks and notes where format and samples lie; Load then reads
// or decodes the samples from m_path and turns labelled cues into events and silence regions. Save
// goes the other way, from events to cues and labels. The calls share m_data, owned or borrowed as
// m_borrowed tells, and the positions left by Open, so Load needs a preparing Open first. The
// temporary copy stays until the next Open or the destructor.
I_WavFile* MakeWavFile() { return new C_WavFile(); }

// The sound is only lent to the local file object: attaching marks it as borrowed, so the caller's
// reference is still the caller's afterwards. The result is 1 or 0, and 0 for a null sound.
int WriteWavFile(C_WavData* sound, LPCSTR path) {
  if (!sound) return 0;
  C_WavFile file;
  file.SetContext(sound->GetContext());
  file.AttachData(sound);
  const bool ok = file.Save(path);
  file.DetachData();
  return ok ? 1 : 0;
}

namespace {

constexpr FourCC kRiffWave('W', 'A', 'V', 'E');
constexpr FourCC kFmt('f', 'm', 't', ' ');
constexpr FourCC kData('d', 'a', 't', 'a');
constexpr FourCC kCue('c', 'u', 'e', ' ');
constexpr FourCC kSmpl('s', 'm', 'p', 'l');
constexpr FourCC kList('L', 'I', 'S', 'T');
// The effect editor's own chunks, kept verbatim.
constexpr FourCC kExtraIds[] = {FourCC('W', 'I', 'O', 'D'), FourCC('L', 'M', 'T', 'W'), FourCC('M', 'I', 'O', 'W'),
                                FourCC('L', 'M', 'T', 'I')};

// A read-only view of a byte range of a file: mapped when the system allows it (no copy, pages read ahead in
// one go), else read into memory.
class C_FileRange {
 public:
  C_FileRange(const char* path, FILE* file, DWORD offset, DWORD size) : m_size(size) {
    if (size == 0) return;
    // The declared size is believed only as far as the file goes, before any memory is taken for it.
    const int64_t length = pfs::GetFileLength64(path);
    if (length < 0 || static_cast<int64_t>(offset) + size > length) return;
    const int fd = ::open(pfs::ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      const long page = sysconf(_SC_PAGESIZE);
      // A mapping must start on a page boundary, so the start is rounded down and the gap added
      // back. With 4096-byte pages, offset 5000 maps from 4096, and the data begins 904 bytes into
      // the mapping.
      const off_t start = static_cast<off_t>(offset) / page * page;
      const size_t length = static_cast<size_t>(offset - start) + size;
      // The length is checked again on the open descriptor, because touching mapped pages beyond
      // the end of a file raises a signal instead of returning an error.
      if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= static_cast<uint64_t>(offset) + size) {
        void* p = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, start);
        if (p != MAP_FAILED) {
          m_map = p;
          m_mapLength = length;
          m_data = static_cast<const BYTE*>(p) + (offset - start);
        }
      }
      ::close(fd);
    }
    // Without a mapping the range is read through the caller's stream, which moves its position. A
    // short read leaves m_data null, and that is how the caller sees the failure.
    if (!m_data) {
      m_copy.reset(new (std::nothrow) BYTE[size]);
      if (m_copy && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
          std::fread(m_copy.get(), 1, size, file) == size)
        m_data = m_copy.get();
    }
  }
  // The pointer from Data ends with this object, whether it leads into the mapping or into m_copy.
  ~C_FileRange() {
    if (m_map) munmap(m_map, m_mapLength);
  }
  C_FileRange(const C_FileRange&) = delete;
  C_FileRange& operator=(const C_FileRange&) = delete;

  // Null when the range could not be read completely (an empty range is never valid data).
  const BYTE* Data() const { return m_data; }
  DWORD Size() const { return m_size; }

 private:
  DWORD m_size;
  // Points into m_map or m_copy, whichever was filled; it is not freed itself.
  const BYTE* m_data = nullptr;
  void* m_map = nullptr;
  size_t m_mapLength = 0;
  std::unique_ptr<BYTE[]> m_copy;
};

// One loop or one nonzero field is enough. Save uses this to leave out the sampler chunk when
// there is nothing to put in it.
bool SamplerHasData(C_WavDataSamplerInfo* s) {
  return s->HasLoops() || s->GetManufacturer() || s->GetProduct() || s->GetSamplePeriod() || s->GetUnityNote() ||
         s->GetPitchFraction() || s->GetSmpteFormat() || s->GetSmpteOffset() || s->GetSamplerDataSize();
}

// Blanks at both ends and letter case are ignored, and null counts as empty. Only the given text
// is raised to capitals, so WAV_SILENCE_LABEL must itself be written in capitals to match.
bool IsSilenceLabel(const char* text) {
  std::string t = text ? text : "";
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && blank(t.back())) t.pop_back();
  size_t start = 0;
  while (start < t.size() && blank(t[start])) ++start;
  t = t.substr(start);
  if (t.size() != std::strlen(WAV_SILENCE_LABEL)) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(t[i])) != WAV_SILENCE_LABEL[i]) return false;
  return true;
}

}  // namespace

// Looks for the bracket, the comma and the closing bracket in that order and ignores text around
// them: "x(3,7)y" gives 3 and 7. The parts go through atoi, so "(a,b)" succeeds with 0 and 0.
// Either output may be null, and a failed parse writes to neither.
bool ParseEventLabel(const char* text, int* first, int* second) {
  if (!text || !*text) return false;
  const char* open = std::strchr(text, '(');
  if (!open) return false;
  const char* comma = std::strchr(open + 1, ',');
  if (!comma) return false;
  const char* close = std::strchr(comma + 1, ')');
  if (!close) return false;
  auto number = [](const char* from, const char* to) {
    // At most 31 characters of a part are taken, so a very long label costs no more than a short
    // one.
    std::string s(from, static_cast<size_t>(std::min<ptrdiff_t>(to - from, 31)));
    return std::atoi(s.c_str());
  };
  if (first) *first = number(open + 1, comma);
  if (second) *second = number(comma + 1, close);
  return true;
}

C_WavFile::C_WavFile() : m_nsc(std::make_unique<C_NSCMgr>()), m_nve(std::make_unique<C_NVEMgr>()) {}

C_WavFile::~C_WavFile() {
  if (m_data && !m_borrowed) m_data->Release();
  m_data = nullptr;
  DropTempCopy();
}

int C_WavFile::AddRef() { return ++m_refCount; }

// The count holds the references beyond the first: at 1 a call lowers it to 0, and the next call
// deletes the object. Nothing may touch the object after that call.
int C_WavFile::Release() {
  if (m_refCount < 1) {
    delete this;
    return 0;
  }
  return --m_refCount;
}

C_WavInfo* C_WavFile::GetWavInfo() { return m_data ? m_data->GetWavInfo() : nullptr; }

// An owned sound is released first. The new one gets no extra reference, so it must outlive this
// object or be detached before it goes.
void C_WavFile::AttachData(C_WavData* data) {
  if (m_data && !m_borrowed) m_data->Release();
  m_data = data;
  m_borrowed = 1;
  if (m_data) m_data->GetEventMgr()->SetSampleRate(m_data->GetWavInfo()->GetSampleRate());
}

C_WavData* C_WavFile::DetachData() {
  // An owned sound is not handed out, since the destructor will still release it; the caller gets
  // null and m_data stays.
  if (!m_borrowed) return nullptr;
  C_WavData* d = m_data;
  m_data = nullptr;
  m_borrowed = 0;
  return d;
}

// Unlike GetSampleBuffer and GetWavInfo, this creates an empty sound when there is none.
C_WavData* C_WavFile::GetData() {
  EnsureData();
  return m_data;
}

BYTE* C_WavFile::GetSampleBuffer() { return m_data ? m_data->GetData() : nullptr; }

void C_WavFile::CopyDataFrom(C_WavData* other) {
  EnsureData();
  m_data->CopyFrom(other);
}

void C_WavFile::SetFormatFrom(const C_WavInfo* format) {
  EnsureData();
  m_data->SetFormatFrom(format);
}

void C_WavFile::SetFormat(DWORD rate, WORD channels, WORD bits, WORD containerBits, BOOL isSigned) {
  EnsureData();
  // The current data size is passed back in, so the format changes without a change in the number
  // of bytes.
  m_data->SetFormat(rate, m_data->GetDataSize(), channels, bits, containerBits, isSigned);
}

void C_WavFile::SetSamples(const BYTE* bytes, DWORD length) {
  EnsureData();
  m_data->SetData(bytes, length);
}

C_WriteWavParam* C_WavFile::GetWriteParam() { return m_data ? m_data->GetWriteParam() : nullptr; }

int C_WavFile::ExportAs(DWORD typeId, LPCSTR path) { return m_data ? m_data->ExportAs(typeId, path) : 0; }

bool C_WavFile::GetInfo(int kind, void** out) {
  if (!m_data) {
    // The output is cleared so that the caller is not left with an old pointer when there is no
    // sound.
    if (out) *out = nullptr;
    return false;
  }
  return m_data->GetInfo(kind, out);
}

void C_WavFile::CopyWriteParamFrom(C_WavData* other) {
  if (m_data) m_data->CopyWriteParamFrom(other);
}

// A sound created here belongs to this object, so the borrowed mark is cleared and the destructor
// will release it. An existing sound is left alone, borrowed or not.
void C_WavFile::EnsureData() {
  if (m_data) return;
  m_data = new C_WavData();
  m_data->SetContext(m_context);
  m_borrowed = 0;
}

// The field is emptied first, so a null or too long path leaves it empty instead of holding the
// previous one. WAV_PATH_MAX counts the terminator: the longest path has WAV_PATH_MAX - 1
// characters. The path must not be the field itself, which would be emptied before it is read.
bool C_WavFile::CopyPath(char* field, LPCSTR path) {
  field[0] = '\0';
  if (!path) return false;
  const size_t n = std::strlen(path);
  if (n >= WAV_PATH_MAX) return false;
  std::memcpy(field, path, n + 1);
  return true;
}

// A non-empty m_tempPath means that a temporary file is ours to delete. Clearing it afterwards
// keeps a second call from removing a file that has since taken the same name.
void C_WavFile::DropTempCopy() {
  if (m_tempPath[0]) {
    std::remove(m_tempPath);
    m_tempPath[0] = '\0';
  }
}

// With a deciphered copy in use, m_path must go on naming that copy, as Load opens m_path again.
// Probe passes m_path itself, and the pointer test keeps CopyPath from emptying it. The time and
// length recorded are those of the file m_path names in the end.
void C_WavFile::RememberPath(LPCSTR path) {
  if (m_tempPath[0])
    CopyPath(m_path, m_tempPath);
  else if (path != m_path)
    CopyPath(m_path, path);
  FILETIME write{};
  if (!::GetFileTimes(m_path, nullptr, nullptr, &write)) write = FILETIME{};
  m_fileTime.SetFileTime(write);
  m_fileLength = ::GetFileLength(m_path);
}

bool C_WavFile::OpenAndLoad(LPCSTR path, int loadArgument) {
  if (!Open(path, true, nullptr)) return false;
  RememberPath(path);
  if (!Load(loadArgument)) return false;
  // The rate is passed on after Load because decoding can set the format anew from the codec
  // record.
  if (m_data) m_data->GetEventMgr()->SetSampleRate(m_data->GetWavInfo()->GetSampleRate());
  return true;
}

bool C_WavFile::Probe(LPCSTR path, bool* outFlag) {
  if (!Open(path, false, outFlag)) return false;
  RememberPath(m_path);
  return true;
}

// A file shorter than n bytes fails. If only the length cannot be found, the call still succeeds
// and reports -1, so a caller that depends on the length has to test it. The data offset is simply
// n, the end of what was read.
bool C_WavFile::ReadHeader(LPCSTR path, void* buffer, DWORD n, LONG* fileLength, DWORD* dataOffset) {
  if (!path || !buffer) return false;
  FILE* f = pfs::OpenFile(path, "rb");
  if (!f) return false;
  const bool ok = std::fread(buffer, 1, n, f) == n;
  long length = -1;
  if (ok && std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  std::fclose(f);
  if (!ok) return false;
  if (fileLength) *fileLength = static_cast<LONG>(length);
  if (dataOffset) *dataOffset = n;
  return true;
}

// A plain file succeeds at once and keeps its path. For an enciphered one, m_path is switched to
// the plain copy, so the rest of Open and the later Load need not know the difference.
bool C_WavFile::DecipherIfNeeded() {
  C_EncryptNewPC1 cipher;
  WORD names = 0;
  int namesSize = 0;
  if (!cipher.IsEncryptedFile(m_path, &names, &namesSize)) return true;
  // The plain copy goes to a private (0600) file of our own, never to a shared name.
  std::string temp;
  // The name goes into m_tempPath before anything is written, so after a later failure
  // DropTempCopy can still find and delete the file.
  if (!pfs::MakePrivateTempFile("", "xxx", "", temp) || !CopyPath(m_tempPath, temp.c_str())) {
    if (!temp.empty()) std::remove(temp.c_str());
    return false;
  }
  std::string plain;
  if (cipher.DecryptToMemory(m_path, CU_IniPassPhrase().c_str(), plain) != 0) return false;
  FILE* f = pfs::OpenFile(m_tempPath, "wb");
  if (!f) return false;
  const bool written = std::fwrite(plain.data(), 1, plain.size(), f) == plain.size();
  // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
  // write.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) return false;
  CopyPath(m_path, m_tempPath);
  return true;
}

bool C_WavFile::Open(LPCSTR path, bool prepare, bool*) {
  DropTempCopy();
  if (!CopyPath(m_path, path)) return false;
  if (!DecipherIfNeeded()) return false;

  C_RiffFile riff;
  // A cut or inconsistent file would load with chunks (and what they carry) silently missing.
  if (!riff.Open(m_path, kRiffWave) || riff.IsDamaged()) return false;

  // First pass: the format record and the sample data; later chunks of the same id win.
  S_PcmFormatRecord fmt{};
  bool haveFmt = false, haveData = false;
  DWORD formatPos = 0, dataOffset = 0, dataSize = 0;
  C_RiffChunkList& chunks = riff.GetChunks();
  for (int i = 0; i < chunks.GetCount(); ++i) {
    C_RiffChunk* c = chunks.At(i);
    if (c->IsId(kFmt)) {
      BYTE body[WAV_PCM_RECORD_SIZE];
      if (c->GetSize() < WAV_PCM_RECORD_SIZE || !c->Read(body, WAV_PCM_RECORD_SIZE, 0)) return false;
      fmt = ParsePcmFormatRecord(body);
      if (fmt.formatTag != kWaveFormatPcm && fmt.formatTag != kWaveFormatMsAdpcm &&
          fmt.formatTag != kWaveFormatImaAdpcm)
        return false;
      // The position is kept because only the common PCM part is parsed here; Load reads the
      // record again from this place for the ADPCM codecs.
      formatPos = static_cast<DWORD>(c->GetDataOffset());
      haveFmt = true;
    } else if (c->IsId(kData)) {
      dataOffset = static_cast<DWORD>(c->GetDataOffset());
      dataSize = c->GetSize();
      haveData = true;
    }
  }
  // A file without a format or without samples is not one we can load; nor one whose
  // channel or bit count would make every size computation meaningless.
  if (!haveFmt || !haveData || fmt.channels == 0 || fmt.bitsPerSample == 0 || fmt.bitsPerSample > 32) return false;
  // Nor one without a sample rate or a block size: no player takes it, and it would be written out that way.
  if (fmt.samplesPerSec == 0 || fmt.blockAlign == 0) return false;

  m_formatTag = fmt.formatTag;
  m_formatPos = formatPos;
  m_dataOffset = dataOffset;
  m_dataSize = dataSize;

  if (prepare) {
    EnsureData();
    WORD container = fmt.bitsPerSample;
    if (fmt.formatTag == kWaveFormatPcm) {
      // The container width is what each sample occupies; fall back to the bits when the block align disagrees.
      const DWORD fromAlign = static_cast<DWORD>(fmt.blockAlign) * 8 / fmt.channels;
      if (fmt.blockAlign % fmt.channels == 0 && fromAlign >= fmt.bitsPerSample && fromAlign <= 32)
        container = static_cast<WORD>(fromAlign);
    }
    // WAVE stores samples of up to 8 bits unsigned and wider ones signed. For ADPCM, dataSize is
    // still the coded size; Load takes it as the amount to read and sets the decoded format
    // afterwards.
    m_data->SetFormat(fmt.samplesPerSec, dataSize, fmt.channels, fmt.bitsPerSample, container,
                      fmt.bitsPerSample > 8);
    m_typeId = WAV_TYPE_WAVE;
    // The sound may come from an earlier Open, so its old cues, labels, sampler values and extra
    // chunks are removed before this file's are added.
    m_data->GetCueInfo()->Clear();
    m_data->GetListInfo()->ClearLabels();
    m_data->GetListInfo()->ClearTexts();
    m_data->GetSamplerInfo()->Reset();
    C_WavDataExtraChunkInfo* extra = m_data->GetExtraChunkInfo();
    while (extra->GetCount() > 0) extra->RemoveById(extra->At(0)->GetChunkId());
    // The second pass comes after the format checks, so a file refused by them leaves the sound as
    // it was. A chunk that cannot be read fails the whole Open.
    for (int i = 0; i < chunks.GetCount(); ++i) {
      C_RiffChunk* c = chunks.At(i);
      if (c->IsId(kCue)) {
        if (!m_data->GetCueInfo()->Read(c)) return false;
      } else if (c->IsId(kSmpl)) {
        if (!m_data->GetSamplerInfo()->Read(c)) return false;
      } else if (c->IsId(kList)) {
        if (!m_data->GetListInfo()->Read(c)) return false;
      } else {
        for (FourCC id : kExtraIds)
          if (c->IsId(id) && !extra->AddFromChunk(c->GetId(), c)) return false;
      }
    }
  }
  m_codecKind = fmt.formatTag == kWaveFormatMsAdpcm    ? WAV_CODEC_MS_ADPCM
                : fmt.formatTag == kWaveFormatImaAdpcm ? WAV_CODEC_IMA_ADPCM
                                                       : WAV_CODEC_PCM;
  return true;
}

bool C_WavFile::Load(int) {
  if (!m_data) return false;
  FILE* f = pfs::OpenFile(m_path, "rb");
  if (!f) return false;
  bool ok = false;
  const DWORD size = m_data->GetDataSize();
  if (m_formatTag == kWaveFormatPcm) {
    // A data chunk that the file does not hold completely is refused, not left half undefined;
    // its declared size is checked against the file before any memory is taken for it.
    const int64_t length = pfs::GetFileLength64(m_path);
    const bool held = length >= 0 && static_cast<int64_t>(m_dataOffset) + size <= length;
    BYTE* block = held ? m_data->SetSize(size) : nullptr;
    ok = held && (block || size == 0) && std::fseek(f, static_cast<long>(m_dataOffset), SEEK_SET) == 0 &&
         std::fread(block, 1, size, f) == size;
  } else if (m_formatTag == kWaveFormatMsAdpcm || m_formatTag == kWaveFormatImaAdpcm) {
    C_WavFileCodecInfo record;
    // The coded bytes are viewed and the decoded size worked out before SetSize, so the sound's
    // buffer is not resized for data that is unreadable or decodes to nothing.
    if (record.Load(m_formatTag, f, m_formatPos)) {
      const C_FileRange coded(m_path, f, m_dataOffset, size);
      const DWORD decoded = C_MSADPCMEncDec::GetDecodedSize(record, size);
      BYTE* block = coded.Data() && decoded ? m_data->SetSize(decoded) : nullptr;
      if (block) {
        std::unique_ptr<C_MSADPCMEncDec> decoder;
        if (m_formatTag == kWaveFormatMsAdpcm)
          decoder = std::make_unique<C_MSADPCMEncDec>();
        else
          decoder = std::make_unique<C_DVIADPCMCodec>();
        ok = decoder->DecodeBlocks(record, coded.Data(), size, block, decoded) != 0;
        // The decoded samples are 16-bit signed, so the coded size and bit count that Open had set
        // no longer hold.
        if (ok) m_data->SetFormat(record.GetSampleRate(), decoded, record.GetChannels(), 16, 16, TRUE);
      }
    }
  }
  std::fclose(f);
  if (!ok) return false;
  RebuildEventsFromCues();
  return true;
}

// The labels lead, not the cues: one without a matching cue point is skipped, and a cue without a
// label yields nothing. "(3,1)" on a cue at sample 8000 becomes event 3 with second number 1 at
// 8000. A silence label takes its start from the cue and its length from the text entry of the
// same id.
void C_WavFile::RebuildEventsFromCues() {
  C_ActionEventMgr* events = m_data->GetEventMgr();
  C_WavDataCueInfo* cues = m_data->GetCueInfo();
  C_WavDataListInfo* list = m_data->GetListInfo();
  events->ClearEvents();
  events->ClearRegions();
  for (int i = 0; i < list->GetLabelCount(); ++i) {
    DWORD cueId = 0;
    const char* text = list->GetLabelAt(i, &cueId);
    if (!text) continue;
    C_WavDataCueInfo::C_CuePoint* point = cues->FindById(cueId);
    if (!point) continue;
    int first = 0, second = 0;
    if (ParseEventLabel(text, &first, &second))
      events->AddEventAtSample(first, point->GetPosition(), nullptr, second);
    else if (IsSilenceLabel(text))
      events->AddRegion(point->GetPosition(), list->GetTextLength(cueId));
  }
}

bool C_WavFile::Save(LPCSTR path) {
  if (!m_data || !path) return false;
  C_WavInfo* format = m_data->GetWavInfo();
  if (!format || format->GetChannels() == 0 || format->GetContainerBits() == 0) return false;

  C_WavData* written = m_data;
  C_WavData* copy = nullptr;
  C_WriteWavParam* params = m_data->GetWriteParam();
  WORD bits = 0, container = 0;
  BOOL isSigned = FALSE;
  bool convert = false;
  // A target format in the write parameters takes precedence. Without one, 12-bit sound becomes
  // 16-bit signed and other formats are written as they are.
  if (params->HasTargetFormat()) {
    params->GetTargetFormat(&bits, &container, &isSigned);
    convert = format->GetBits() != bits || format->GetContainerBits() != container ||
              (format->IsSigned() != 0) != (isSigned != 0);
  } else if (format->GetBits() == 12) {
    bits = container = 16;
    isSigned = TRUE;
    convert = true;
  }
  if (convert) {
    copy = m_data->Convert(bits, container, isSigned, nullptr);
    if (!copy) return false;
    written = copy;
  }
  // Releases the converted copy on every return below. It is declared before riff and so destroyed
  // after it, which keeps the samples alive for as long as a chunk borrows them.
  struct Releaser {
    C_WavData* d;
    ~Releaser() {
      if (d) d->Release();
    }
  } release{copy};

  // Events, then silence regions, become cue points with labels.
  C_WavDataCueInfo* cues = m_data->GetCueInfo();
  C_WavDataListInfo* list = m_data->GetListInfo();
  // Labels and texts are rebuilt from the events and regions, so a loaded label that became
  // neither is not written.
  list->ClearLabels();
  list->ClearTexts();
  // One run of ids serves both loops: two events and one region get 1, 2 and 3. A shared id would
  // tie a region's length to an event's cue.
  DWORD cueId = 1;
  C_ActionEventList* events = m_data->GetEventMgr()->GetEventList();
  for (int i = 0; i < events->GetCount(); ++i, ++cueId) {
    I_ActionEvent* e = events->GetAt(i);
    const DWORD pos = e->GetPosition();
    cues->AddOrUpdate(cueId, pos, "data", 0, 0, pos);
    char label[64];
    // This is the form ParseEventLabel reads back; two full-width integers take 25 characters at
    // most, well within the buffer.
    std::snprintf(label, sizeof label, "(%d,%d)", e->GetMainIndex(), e->GetSubIndex());
    list->AddLabel(cueId, label);
  }
  C_ActionSilenceRegionList* regions = m_data->GetEventMgr()->GetRegionList();
  for (int i = 0; i < regions->GetCount(); ++i, ++cueId) {
    I_ActionSilenceRegion* r = regions->GetAt(i);
    cues->AddOrUpdate(cueId, r->GetStart(), "data", 0, 0, r->GetStart());
    // The region's length travels in the text entry and its start in the cue; the label marks the
    // cue as silence for RebuildEventsFromCues.
    list->AddText(cueId, r->GetLength());
    list->AddLabel(cueId, WAV_SILENCE_LABEL);
  }

  C_RiffFile riff;
  S_PcmFormatRecord record{};
  // The record comes from the sound actually written, since after a conversion m_data still has
  // the old format.
  written->GetWavInfo()->GetPcmRecord(&record);
  BYTE fmtBody[WAV_PCM_RECORD_SIZE];
  WritePcmFormatRecord(record, fmtBody);
  C_RiffChunk* chunk = riff.AddChunk(kFmt, WAV_PCM_RECORD_SIZE);
  if (!chunk) return false;
  chunk->SetData(fmtBody);
  const DWORD dataSize = written->GetDataSize();
  chunk = riff.AddChunk(kData, dataSize);
  if (!chunk || (dataSize && !written->GetData())) return false;
  // The samples and the extra chunks are written from where they lie: no copy of the sound is made.
  if (dataSize) chunk->SetBorrowedData(written->GetData());
  if (cues->HasPoints()) {
    chunk = riff.AddChunk(kCue, cues->GetChunkSize());
    if (!chunk || !cues->Write(chunk)) return false;
  }
  C_WavDataSamplerInfo* sampler = m_data->GetSamplerInfo();
  if (SamplerHasData(sampler)) {
    chunk = riff.AddChunk(kSmpl, sampler->GetChunkSize());
    if (!chunk || !sampler->Write(chunk)) return false;
  }
  if (list->GetLabelCount() > 0) {
    chunk = riff.AddChunk(kList, list->GetChunkSize());
    if (!chunk || !list->Write(chunk)) return false;
  }
  C_WavDataExtraChunkInfo* extra = m_data->GetExtraChunkInfo();
  for (int i = 0; i < extra->GetCount(); ++i) {
    C_WavDataExtraChunk* x = extra->At(i);
    const BYTE* bytes = nullptr;
    const DWORD size = x->GetData(&bytes);
    // An extra chunk without content is passed over, not written as an empty one.
    if (size == 0 || !bytes) continue;
    chunk = riff.AddChunk(x->GetChunkId(), size);
    if (!chunk) return false;
    chunk->SetBorrowedData(bytes);
  }
  return riff.Save(path, kRiffWave);
}

// Works on the samples in place, and only if the write parameters switch it on. Kind stays 0 for
// formats other than unsigned 12-bit and signed 16-bit. Setting B is passed before setting A, so
// the order of the arguments matters.
void C_WavFile::ApplyNsc(BYTE* samples, const C_WavInfo* format) {
  if (!samples || !format || !m_nsc || !m_data) return;
  C_WriteWavParam* params = m_data->GetWriteParam();
  if (!params || !params->GetNscSwitch()) return;
  C_WavInfo f;
  f.CopyFrom(*format);
  int kind = 0;
  if (f.GetBits() == 12 && !f.IsSigned()) kind = kLevelFormat12BitUnsigned;
  else if (f.GetBits() == 16 && f.IsSigned()) kind = kLevelFormat16BitSigned;
  m_nsc->Process(kind, reinterpret_cast<short*>(samples), static_cast<int>(f.GetSampleCount()),
                 static_cast<int>(params->GetNscSettingB()), static_cast<int>(params->GetNscSettingA()));
}

void C_WavFile::ApplyNve(short* samples, int count, int argument) {
  if (!m_data) return;
  C_WriteWavParam* params = m_data->GetWriteParam();
  if (!params) return;
  // The results are set to 100 before the mode is looked at, so a skipped run leaves 100 and not
  // the values of an earlier sound.
  params->SetNveResult1(100);
  params->SetNveResult2(100);
  params->SetNveResult3(100);
  if (!m_nve || params->GetNveMode() == 0) return;
  int after = 100, before = 100, second = 100;
  C_WavInfo* format = m_data->GetWavInfo();
  m_nve->Process(samples, count, format ? static_cast<int>(format->GetSampleRate()) : 0, params->GetNveMode(),
                 &after, &before, &second, argument);
  // The first result takes the value after processing and the second the one before, in the order
  // in which Process receives its outputs.
  params->SetNveResult1(static_cast<WORD>(after));
  params->SetNveResult2(static_cast<WORD>(before));
  params->SetNveResult3(static_cast<WORD>(second));
}
