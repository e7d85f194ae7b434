// The content manager: opening, importing and saving .wio files, waveform edits and the undo list.
#include "lumetra/model/lmt_content_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "audio/formats/wav_file_format.h"
#include "lumetra/model/curves/lmt_curve_payload.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/lmt_info_file.h"
#include "lumetra/model/lmt_wizard_file.h"
#include "platform/msg/msg.h"
#include "platform/shm/clipboard.h"

namespace {

// Runs one open document: its sound, the pin curves in the agent, the presentation that supplies
// the columns, and a list of undo snapshots. Open checks a file, puts it in place of the current
// sound and then reads its chunks; SaveWio rebuilds those chunks from the live state and exports
// the sound. Import and the waveform edits change samples first and then bring curves, events and
// silence regions into line with the new length. The presentation is attached to a changed sound
// before the agent is told of it. Undo and redo put whole snapshots back, rendering again where
// something differs.
const char* const kInsertFail = "Insert waveform fail.\n";
const char* const kDeleteFail = "Delete selected waveform fail.\n";
const char* const kLengthCause = "Cause: The action makes file length out of range (%d ~ %d msec).\n";

// Opens a sound through the factory as one 16-bit mono channel; null when that cannot be had.
I_WavFile* OpenMono16(const char* path) {
  if (!path) return nullptr;
  C_WavFileFormat factory;
  I_WavFile* file = factory.Open(path, 1, 1);
  if (!file) return nullptr;
  C_WavData* data = file->GetData();
  bool ok = data != nullptr;
  if (ok) {
    data->MixToMono();
    // The sample count is tested last, so a file that passes has readable data and at least one
    // sample; callers divide by the count and use the format without testing again.
    ok = data->ConvertInPlace(16, 16, TRUE, nullptr) && data->GetWavInfo() && data->GetData() &&
         data->GetWavInfo()->GetSampleCount() > 0;
  }
  if (!ok) {
    file->Release();
    return nullptr;
  }
  return file;
}

const C_WavDataExtraChunk* FindChunk(C_WavData* data, FourCC id) {
  return data ? data->GetExtraChunkInfo()->Find(id) : nullptr;
}

// A scaled sample position or length, rounded and held to what a DWORD holds: a damaged file's far positions
// stay far (and are dropped as past the end) instead of wrapping.
DWORD ScaledSamples(double factor, DWORD v) {
  // Adding 0.5 before the truncating cast rounds to the nearest sample: 5 at a factor of 0.5 gives
  // 3.0, so 3. The limits are applied before the cast, because converting a double outside the
  // target's range is undefined.
  const double x = factor * static_cast<double>(v) + 0.5;
  return x <= 0 ? 0 : x >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(x);
}

}  // namespace

C_LMTContentMgr::C_LMTContentMgr() : m_agent(&m_presentation) {
  m_presentation.SetPrecompute(1);
  m_clipboardFormat = RegisterClipboardFormat(LMT_CLIPBOARD_FORMAT);
}

C_LMTContentMgr::~C_LMTContentMgr() {
  // m_data is a pointer obtained from m_file, so releasing the file objects is enough and m_data
  // is merely cleared.
  if (m_file) m_file->Release();
  if (m_refused) m_refused->Release();
  m_refused = nullptr;
  m_file = nullptr;
  m_data = nullptr;
  m_undo.DeleteAll();
}

int C_LMTContentMgr::GetSampleCount() {
  return m_data && m_data->GetData() ? static_cast<int>(m_data->GetWavInfo()->GetSampleCount()) : 0;
}

// ---------------------------------------------------------------------------------------------
// Files

int C_LMTContentMgr::CheckChunks(C_WavData* data, I_PinPropertySetting* setting) {
  // A trial run of the wizard and info chunks: they are parsed into local objects, and neither the
  // setting nor m_wizardInfo is filled. The wizard chunk is looked at only when a setting was
  // passed, as Open reads it only then.
  if (setting) {
    const C_WavDataExtraChunk* chunk = FindChunk(data, LMT_CHUNK_LMTW);
    if (chunk) {
      const BYTE* bytes = nullptr;
      DWORD size = chunk->GetData(&bytes);
      // The chunk is deciphered into a separate buffer, so the bytes held by the sound stay as
      // they were stored.
      std::vector<uint8_t> plain(size, 0);
      LMT_DecipherChunk(bytes, plain.data(), size);
      C_LMTWizardFileDataV1_00 layout;
      S_LMTWizardSettings settings;
      int code = layout.Read(plain.data(), size, &settings);
      if (code) return code;
      if (!QueryPinSettingAccessor(setting)) return LMT_WIZARD_NO_ACCESSOR;
    }
  }
  const C_WavDataExtraChunk* info = FindChunk(data, LMT_CHUNK_LMTI);
  if (info) {
    const BYTE* bytes = nullptr;
    DWORD size = info->GetData(&bytes);
    C_LMTWizardInfo check;
    int code = check.Parse(bytes, size);
    if (code) return code;
  }
  return LMT_CONTENT_OK;
}

int C_LMTContentMgr::Open(const char* path, const S_LMTOpenOptions& options, I_PinPropertySetting* setting) {
  const bool crop = options.crop;
  const int first = options.first, last = options.last;
  I_WavFile* file = OpenMono16(path);
  if (!file) return LMT_CONTENT_CANNOT_OPEN;
  C_WavData* data = file->GetData();
  try {
    if (crop) {
      const int64_t count = data->GetWavInfo()->GetSampleCount();
      // A last beyond the sound is pulled back: with 100 samples and a range of 10..500, end
      // becomes 99 and 90 samples, or 180 bytes, are kept. A range that leaves fewer than two
      // samples, or starts below 0, skips the cut and keeps the whole sound.
      const int64_t end = std::min<int64_t>(last, count - 1);
      if (first >= 0 && first < end) {
        const size_t bytes = static_cast<size_t>(end - first + 1) * 2;
        // The part is copied out first, because SetData replaces the very buffer it is taken from.
        std::vector<BYTE> part(data->GetData() + static_cast<size_t>(first) * 2,
                               data->GetData() + static_cast<size_t>(first) * 2 + bytes);
        if (!data->SetData(part.data(), static_cast<DWORD>(bytes))) {
          file->Release();
          return LMT_CONTENT_CANNOT_OPEN;
        }
      }
    }
    // Everything that could fail is checked before the document changes, so a failed open keeps it.
    int code = CheckChunks(data, setting);
    if (code) {
      file->Release();
      return code;
    }
  } catch (const std::bad_alloc&) {
    file->Release();
    return LMT_CONTENT_COPY_FAILED;
  }

  // The curves are read into the document's agent; should that fail, the previous sound and
  // curves come back from this copy (clones only, nothing rendered unless needed).
  std::unique_ptr<C_LMTUndoRedoItem> saved(new (std::nothrow) C_LMTUndoRedoItem);
  if (!saved) {
    file->Release();
    return LMT_CONTENT_COPY_FAILED;
  }
  // Pin flags are saved apart from the curves and written back by pin index if the new sound is
  // refused.
  struct PinFlags {
    int32_t enabled, selected, view, wizard;
  };
  std::vector<PinFlags> flags;
  C_LMTUndoRedoItem::CopyCurves(&m_agent, saved->GetAgent());
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    C_LMTPwmPinCtrlCurve* p = m_agent.GetPinCurve(pin);
    flags.push_back({p->enabled, p->pinSelected, p->viewFlag, p->wizardPinValue});
  }
  I_WavFile* previousFile = m_file;
  C_WavData* previousData = m_data;

  m_file = file;
  m_data = data;
  // The agent works on this presentation, so it must show the new sound before the agent attaches
  // or reads curves.
  m_presentation.Attach(m_data);
  // With crop set the stored curves are not read: their positions count samples of the uncut
  // sound.
  int code = crop ? m_agent.AttachSound(true) : ReadCurveChunk(m_data, 0, 1.0);
  if (code) {
    // Clears whatever a partly read chunk left behind before the saved curves are copied back.
    m_agent.ResetAll();
    m_file = previousFile;
    m_data = previousData;
    if (m_data) {
      m_presentation.Attach(m_data);
      m_agent.AttachSound(false);
      C_LMTUndoRedoItem::CopyCurves(saved->GetAgent(), &m_agent);
      for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
        C_LMTPwmPinCtrlCurve* p = m_agent.GetPinCurve(pin);
        const PinFlags& f = flags[static_cast<size_t>(pin)];
        p->enabled = f.enabled;
        p->pinSelected = f.selected;
        p->viewFlag = f.view;
        p->wizardPinValue = f.wizard;
      }
      m_agent.Rescale(false, 1.0);
      file->Release();
    } else {
      // The presentation keeps pointing at the refused sound, so it lives on, unused, until the next open.
      if (m_refused) m_refused->Release();
      m_refused = file;
    }
    return code;
  }
  // The previous file is released only here, since the rollback above still needs its samples.
  if (previousFile) previousFile->Release();
  if (m_refused) {
    m_refused->Release();
    m_refused = nullptr;
  }
  if (setting) {
    // From this point the new sound is in place; a code from the remaining reads is returned
    // without going back to the previous one.
    code = ReadWizardChunk(m_data, setting);
    if (code) return code;
    code = ReadPinMapChunk(m_data, setting);
    if (code) return code;
  }
  code = ReadWizardInfoChunk(m_data);
  if (code) return code;
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    uint8_t p = 0;
    uint32_t value = 0;
    // The pin list overwrites a pin's wizard value only where the lookup returns 0. SaveWio makes
    // the opposite copy, from agent to pin list.
    if (m_wizardInfo.GetPinListC(pin, &p, &value) == 0) m_agent.SetPinWizardValue(pin, static_cast<int>(value));
  }
  return LMT_CONTENT_OK;
}

int C_LMTContentMgr::ReadCurveChunk(C_WavData* data, int scale, double factor) {
  // The attach gives the pins their base curves first, and the stored curves are then added above
  // them. Import passes another sound's chunk here, yet the agent still attaches to the document's
  // own presentation.
  int code = m_agent.AttachSound(true);
  if (code) return code;
  const C_WavDataExtraChunk* chunk = FindChunk(data, LMT_CHUNK_WIOD);
  if (!chunk) return m_agent.AttachSound(true);
  const BYTE* bytes = nullptr;
  DWORD size = chunk->GetData(&bytes);
  bool abnormal = false;
  code = C_LMTInfoFile(&m_agent).Read(bytes, size, scale != 0, factor, &abnormal);
  // A read that succeeds but reports abnormal content counts as a failure, which makes Open roll
  // back.
  if (code == 0 && abnormal) code = LMT_CONTENT_REJECTED;
  if (code == 0) KeepOneBaseCurve();
  return code;
}

namespace {
// A level curve of 0, not inverted: what a pin's base curve is (scaled by an import, it may start at 1).
bool IsBaseCurve(const C_LMTUnitCtrlCurve* c) {
  return c && c->GetKind() == LMT_CURVE_LEVEL && c->GetInvert() == 0 &&
         static_cast<const C_LMTLevelCtrlCurve*>(c)->GetLevel() == 0;
}
}  // namespace

void C_LMTContentMgr::KeepOneBaseCurve() {
  // The stored curves of a pin begin with the base curve it was saved with: that one takes the place
  // of the base curve the attach added (both only clear to 0, under everything else), so an open
  // and a save give back the file as it was.
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    C_LMTPwmPinCtrlCurve* p = m_agent.GetPinCurve(pin);
    // Both of the lowest two curves must be base curves: level 0, level 0, ramp becomes level 0,
    // ramp, while level 0, ramp stays. RemoveAt hands the curve back, so it is deleted here.
    if (p->GetCount() >= 2 && IsBaseCurve(p->At(0)) && IsBaseCurve(p->At(1))) delete p->RemoveAt(0);
  }
}

int C_LMTContentMgr::ReadWizardChunk(C_WavData* data, I_PinPropertySetting* setting) {
  const C_WavDataExtraChunk* chunk = FindChunk(data, LMT_CHUNK_LMTW);
  // A sound without the chunk is no error; the setting then keeps its values.
  if (!chunk) return 0;
  const BYTE* bytes = nullptr;
  DWORD size = chunk->GetData(&bytes);
  return C_LMTWizardFile(setting).Read(bytes, size);
}

int C_LMTContentMgr::ReadPinMapChunk(C_WavData* data, I_PinPropertySetting* setting) {
  const C_WavDataExtraChunk* chunk = FindChunk(data, LMT_CHUNK_MIOW);
  if (!chunk) return 0;
  const BYTE* bytes = nullptr;
  DWORD size = chunk->GetData(&bytes);
  return C_LMTPinMapFile(setting).Read(bytes, size);
}

int C_LMTContentMgr::ReadWizardInfoChunk(C_WavData* data) {
  // Reset comes before the lookup, so a sound without this chunk does not inherit the info of the
  // one opened before it.
  m_wizardInfo.Reset();
  const C_WavDataExtraChunk* chunk = FindChunk(data, LMT_CHUNK_LMTI);
  if (!chunk) return 0;
  const BYTE* bytes = nullptr;
  DWORD size = chunk->GetData(&bytes);
  return m_wizardInfo.Parse(bytes, size);
}

int C_LMTContentMgr::GetFileSampleCount(const char* path) {
  I_WavFile* file = OpenMono16(path);
  // 0 can only mean that the file could not be opened as 16-bit mono, because OpenMono16 turns
  // away sounds without samples.
  if (!file) return 0;
  int n = static_cast<int>(file->GetData()->GetWavInfo()->GetSampleCount());
  file->Release();
  return n;
}

int C_LMTContentMgr::Import(const char* path, const S_LMTImportOptions& options) {
  const bool importWaveform = options.importWaveform, importCurves = options.importCurves,
             scaleCurves = options.scaleCurves;
  const bool importEvents = options.importEvents, keepEvents = options.keepEvents,
             scaleEvents = options.scaleEvents;
  const bool importRegions = options.importRegions, keepRegions = options.keepRegions,
             scaleRegions = options.scaleRegions;
  // The imported sound is mixed to one channel as an opened one is.
  I_WavFile* file = OpenMono16(path);
  const int64_t nNew = file ? file->GetData()->GetWavInfo()->GetSampleCount() : 0;
  const int64_t nCur = GetSampleCount();
  // m carries document positions over to the imported length, and inverse carries imported
  // positions over to the document's. With 160000 current and 8000 imported samples, m is 0.05 and
  // inverse is 20.
  const double m = nCur >= 1 ? static_cast<double>(nNew) / static_cast<double>(nCur) : 0.0;
  // 1/m formed from the counts themselves, so a whole ratio such as 20 stays exact.
  const double inverse = nNew >= 1 ? static_cast<double>(nCur) / static_cast<double>(nNew) : 0.0;
  // A file that failed to open has nNew 0 and so m 0, which ends here; the releaser below can
  // therefore rely on a non-null file.
  if (nCur < 1 || !(m > 0)) {
    if (file) file->Release();
    return LMT_CONTENT_CANNOT_OPEN;
  }
  struct Releaser {
    I_WavFile* f;
    ~Releaser() { f->Release(); }
  } release{file};
  C_WavData* imported = file->GetData();

  // h is the length of the sound that results from the import, and the limit for events and
  // regions below.
  int64_t h = nCur;
  if (importWaveform) {
    // The imported file object is released below, so its samples move over instead of being copied.
    if (!m_data->MoveFrom(imported)) return LMT_CONTENT_COPY_FAILED;
    m_presentation.Attach(m_data);
    // The new sound can have another number of columns, so the agent takes the count from the
    // presentation again.
    m_agent.SetColumnCount(m_presentation.GetColumnCount());
    h = nNew;
  }

  C_ActionEventMgr* t = m_data->GetEventMgr();
  C_ActionEventMgr* u = imported->GetEventMgr();
  if (importEvents) {
    bool cleared = false;
    // What gets scaled depends on whose waveform stays. If the document's stays, imported events
    // are scaled: position 4000 of 8000 lands on 80000 of 160000. If the imported one replaces it,
    // kept document events are scaled instead, and events that are not kept are cleared at once.
    if (scaleEvents) {
      if (!importWaveform) {
        ScaleEventPositions(u->GetEventList(), inverse);
      } else if (keepEvents) {
        ScaleEventPositions(t->GetEventList(), m);
      } else {
        t->ClearEvents();
        cleared = true;
      }
    }
    if (!cleared) {
      // Trimming follows scaling, so that positions are compared with h in the resulting sound's
      // own samples.
      if (keepEvents)
        DropEventsFrom(t, h);
      else
        t->ClearEvents();
    }
    CopyUserEvents(t, u->GetEventList(), h);
  } else if (importWaveform) {
    // With a new waveform and no event import, the document's events stay, scaled when asked, and
    // those beyond the new end go.
    if (scaleEvents) ScaleEventPositions(t->GetEventList(), m);
    DropEventsFrom(t, h);
  }

  // Regions go through the same cases as events, but a region is judged by its end: one that
  // reaches past h is dropped whole.
  if (importRegions) {
    bool cleared = false;
    if (scaleRegions) {
      if (!importWaveform) {
        ScaleSilenceRegions(u, inverse);
      } else if (keepRegions) {
        ScaleSilenceRegions(t, m);
      } else {
        t->ClearRegions();
        cleared = true;
      }
    }
    if (!cleared) {
      if (keepRegions)
        DropSilenceFrom(t, h);
      else
        t->ClearRegions();
    }
    CopySilenceRegions(t, u->GetRegionList(), h);
  } else if (importWaveform) {
    if (scaleRegions) ScaleSilenceRegions(t, m);
    DropSilenceFrom(t, h);
  }

  // Imported curves need scaling only when the document's waveform stays, because otherwise they
  // arrive together with the sound they were made for. If only the waveform is imported, the
  // document's own curves are fitted to it with m.
  int code = 0;
  if (importCurves)
    code = ReadCurveChunk(imported, scaleCurves && !importWaveform, inverse);
  else if (importWaveform)
    m_agent.Rescale(scaleCurves, m);
  return code;
}

int C_LMTContentMgr::SaveWio(const char* path, I_PinPropertySetting* setting, const S_LMTSaveOptions& options) {
  if (!m_data || !path) return LMT_CONTENT_WRITE_FAILED;
  try {
    // This removes the hidden curves from the open document too, not just from the saved file.
    if (options.dropHiddenCurves) m_agent.DropHiddenCurves();
    C_WavDataExtraChunkInfo* extra = m_data->GetExtraChunkInfo();

    // Each chunk is removed before it is added again, so the sound does not collect a second one
    // with the same id. When there is nothing to write, the old curve chunk is gone as well.
    extra->RemoveById(LMT_CHUNK_WIOD);
    C_LMTInfoFile info(&m_agent);
    const uint32_t size = info.GetSize();
    if (size) {
      std::vector<uint8_t> bytes(size, 0);
      int code = info.Write(bytes.data(), size);
      if (code) return code;
      if (!extra->AddFromMemory(LMT_CHUNK_WIOD, bytes.data(), size)) return LMT_CONTENT_COPY_FAILED;
    }

    // Without a setting, the wizard and pin map chunks already in the sound are left alone.
    if (setting) {
      C_LMTWizardFile wizard(setting);
      extra->RemoveById(LMT_CHUNK_LMTW);
      const uint32_t wizardSize = wizard.GetSize();
      // At least one byte is allocated so that data() gives a usable pointer even for an empty
      // chunk; the size written remains wizardSize.
      std::vector<uint8_t> bytes(std::max<uint32_t>(wizardSize, 1), 0);
      int code = wizard.Write(bytes.data(), wizardSize);
      if (code) return code;
      if (!extra->AddFromMemory(LMT_CHUNK_LMTW, bytes.data(), wizardSize)) return LMT_CONTENT_COPY_FAILED;

      extra->RemoveById(LMT_CHUNK_MIOW);
      std::vector<uint8_t> map(LMT_PIN_MAP_SIZE, 0);
      code = C_LMTPinMapFile(setting).Write(map.data(), LMT_PIN_MAP_SIZE);
      if (code) return code;
      if (!extra->AddFromMemory(LMT_CHUNK_MIOW, map.data(), LMT_PIN_MAP_SIZE)) return LMT_CONTENT_COPY_FAILED;
    }

    // The agent holds the current wizard values, so they go into the info before its size is asked
    // for and its bytes are written.
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin)
      m_wizardInfo.SetPinListC(static_cast<uint8_t>(pin), static_cast<uint32_t>(m_agent.GetPinWizardValue(pin)));
    extra->RemoveById(LMT_CHUNK_LMTI);
    const uint32_t infoSize = m_wizardInfo.GetSize();
    if (infoSize) {
      std::vector<uint8_t> bytes(infoSize, 0);
      int code = m_wizardInfo.Write(bytes.data(), infoSize);
      if (code) return code;
      if (!extra->AddFromMemory(LMT_CHUNK_LMTI, bytes.data(), infoSize)) return LMT_CONTENT_COPY_FAILED;
    }
  } catch (const std::bad_alloc&) {
    return LMT_CONTENT_COPY_FAILED;
  }
  // The writer saves to a temporary file and renames it over the path, so a failed save keeps the old file.
  return m_data->ExportAs(WAV_TYPE_WAVE, path) ? LMT_CONTENT_OK : LMT_CONTENT_WRITE_FAILED;
}

// ---------------------------------------------------------------------------------------------
// Queries and view forwarding

int C_LMTContentMgr::GetSampleRate() {
  // 8000 stands in when there is no sound or its header gives no positive rate, so callers that
  // divide by the rate or build limits from it never see 0.
  if (!m_data) return 8000;
  const int rate = static_cast<int>(m_data->GetWavInfo()->GetSampleRate());
  return rate > 0 ? rate : 8000;
}

int C_LMTContentMgr::GetBytesPerSample() {
  if (!m_data) return 2;
  return std::max<int>(1, m_data->GetWavInfo()->GetBytesPerSample());
}

uint32_t C_LMTContentMgr::BytesForDuration(int ms, int rate) {
  // Duration is held to 1..1000000 ms and rate to 4000..44100, and the result counts two bytes per
  // sample. 1 ms at 8000 gives 16 bytes; 1000000 ms at 44100 gives 88200000. The product is formed
  // in 64 bits, as it exceeds 32 before the division.
  const int64_t t = ms <= 1 ? 1 : ms > 999999 ? 1000000 : ms;
  const int64_t r = rate <= 4000 ? 4000 : rate > 44099 ? 44100 : rate;
  return static_cast<uint32_t>(t * r * 2 / 1000);
}

void C_LMTContentMgr::AttachSound(C_WavData* data) {
  if (!data) return;
  // Presentation first: the agent works from it when it attaches the sound.
  m_presentation.Attach(data);
  m_agent.AttachSoundObject(data);
}

int C_LMTContentMgr::SetViewWidth(int pixels) {
  int code = m_presentation.SetViewWidth(pixels);
  // The agent follows only when the presentation accepted the width, so a refused value leaves the
  // two in agreement.
  if (code == 0) m_agent.SetViewWidth(pixels);
  return code;
}

int C_LMTContentMgr::ZoomFull() {
  int code = m_presentation.ZoomFull();
  // Every zoom call ends this way: on success the agent takes the column count the presentation
  // now has, and on failure both keep theirs.
  if (code == 0) m_agent.SetColumnCount(m_presentation.GetColumnCount());
  return code;
}

int C_LMTContentMgr::ZoomToRange(int64_t first, int64_t last) {
  int code = m_presentation.ZoomToRange(first, last);
  if (code == 0) m_agent.SetColumnCount(m_presentation.GetColumnCount());
  return code;
}

int C_LMTContentMgr::ZoomIn() {
  int code = m_presentation.ZoomIn();
  if (code == 0) m_agent.SetColumnCount(m_presentation.GetColumnCount());
  return code;
}

int C_LMTContentMgr::ZoomOut() {
  int code = m_presentation.ZoomOut();
  if (code == 0) m_agent.SetColumnCount(m_presentation.GetColumnCount());
  return code;
}

int C_LMTContentMgr::SetColumnCount(int columns) {
  m_presentation.SetColumnCount(columns);
  // The count is read back instead of passing on columns, so the agent uses what the presentation
  // actually holds.
  m_agent.SetColumnCount(m_presentation.GetColumnCount());
  return 0;
}

const tagLMTWaveColumn* C_LMTContentMgr::GetPinColumns(int pin, int firstColumn) {
  return m_agent.GetPinColumns(pin, firstColumn);
}

// ---------------------------------------------------------------------------------------------
// Editing

int C_LMTContentMgr::InsertOrDeleteWaveform(int mode, int first, int last) {
  if (!m_data) return 0;
  const int64_t b = GetBytesPerSample();
  // first and last are sample indexes and both belong to the range: 100..199 at two bytes per
  // sample is 200 bytes.
  const int64_t len = (static_cast<int64_t>(last) - first + 1) * b;
  if (len <= 0 || first < 0) return 0;
  const int rate = GetSampleRate();
  const int64_t minimum = BytesForDuration(1, rate);
  const int64_t maximum = BytesForDuration(1000000, rate);
  const int64_t size = m_data->GetDataSize();
  const char* error = nullptr;
  bool ok = false;
  if (mode == 0) {
    // The limits are tested before any sample changes, so a refused edit leaves the sound, curves
    // and events alone. An insert may reach 1000000 ms exactly, and a delete must leave at least 1
    // ms.
    if (maximum < len + size) {
      error = kInsertFail;
    } else {
      // What is inserted is silence, as zero is the rest level of signed 16-bit samples.
      std::vector<BYTE> zeros(static_cast<size_t>(len), 0);
      ok = m_data->InsertBytes(zeros.data(), static_cast<LONG>(first * b), static_cast<LONG>(len));
    }
  } else if (mode == 1) {
    if (size - len < minimum)
      error = kDeleteFail;
    else
      ok = m_data->DeleteBytes(static_cast<LONG>(first * b), static_cast<LONG>(len));
  } else {
    return 0;
  }
  if (error) {
    char cause[160];
    std::snprintf(cause, sizeof cause, kLengthCause, 1, 1000000);
    std::string text = std::string(error) + cause;
    MessageBox(nullptr, text.c_str(), "Warnning", MB_OK | MB_ICONWARNING);
    return 0;
  }
  if (!ok) return 0;
  if (mode == 1) {
    // The curves are moved while the pins still hold the longer sound; fitting them to the shorter
    // one first would cut the curves that ran to the end, and the move would then cut them again.
    m_presentation.Attach(m_data);
    m_agent.EditRange(mode, first, last);
    AttachSound(m_data);
  } else {
    // An insert goes the other way round: the pins take the longer sound first, so the curves have
    // room to move into.
    AttachSound(m_data);
    m_agent.EditRange(mode, first, last);
  }
  m_agent.Rescale(false, 1.0);
  // Runs last because it holds events and regions to the sample count after the edit.
  ShiftEventsForEdit(mode, first, last);
  return 1;
}

void C_LMTContentMgr::DeleteAll(int curves, int selectedCurvesOnly, int selectedPinsOnly, int events,
                                int selectedEventsOnly) {
  if (curves)
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
      C_LMTPwmPinCtrlCurve* p = m_agent.GetPinCurve(pin);
      if (selectedPinsOnly && !p->pinSelected) continue;
      m_agent.DeletePinCurves(pin, selectedCurvesOnly != 0);
    }
  if (events && m_data) {
    C_ActionEventMgr* mgr = m_data->GetEventMgr();
    C_ActionEventList* list = mgr->GetEventList();
    // Walks backwards, so that removing an event does not shift the ones still to be visited.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
      C_ActionEvent* e = list->At(i);
      // A nonzero tag is what marks an event as selected here.
      if (!selectedEventsOnly || e->GetTag() != 0) mgr->RemoveEventById(e->GetId());
    }
  }
}

void C_LMTContentMgr::DeleteRange(int first, int last, int curves, int selectedPinsOnly, int events) {
  if (curves)
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
      if (selectedPinsOnly && !m_agent.GetPinCurve(pin)->pinSelected) continue;
      // Existing curves are not cut or removed. A level curve of 0 is added over first..last and
      // rendered, which clears the pin's output there.
      C_LMTUnitCtrlCurve* c =
          m_agent.AddLevelCurve(pin, static_cast<uint32_t>(first), static_cast<uint32_t>(last), 0, 0);
      if (c) m_agent.RenderCurve(pin, c);
    }
  if (events && m_data) {
    C_ActionEventMgr* mgr = m_data->GetEventMgr();
    C_ActionEventList* list = mgr->GetEventList();
    for (int i = list->GetCount() - 1; i >= 0; --i) {
      C_ActionEvent* e = list->At(i);
      const int64_t p = e->GetPosition();
      // Both ends belong to the range, as they do for the curves.
      if (p >= first && p <= last) mgr->RemoveEventById(e->GetId());
    }
  }
}

void C_LMTContentMgr::ScaleEventPositions(C_ActionEventList* events, double factor) {
  if (!events) return;
  for (int i = 0; i < events->GetCount(); ++i) {
    C_ActionEvent* e = events->At(i);
    // One common factor keeps the events in their order, which the early stop in DropEventsFrom
    // depends on.
    e->SetPosition(ScaledSamples(factor, e->GetPosition()));
  }
}

void C_LMTContentMgr::DropEventsFrom(C_ActionEventMgr* mgr, int64_t limit) {
  if (!mgr) return;
  C_ActionEventList* list = mgr->GetEventList();
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    C_ActionEvent* e = list->At(i);
    // The list has to be ordered by position for this stop: going from the back, the first event
    // before the limit means that the rest lie before it too.
    if (static_cast<int64_t>(e->GetPosition()) < limit) break;
    mgr->RemoveEventById(e->GetId());
  }
}

int C_LMTContentMgr::CopyUserEvents(C_ActionEventMgr* target, C_ActionEventList* source, int64_t limit) {
  if (!target || !source) return 0;
  for (int i = 0; i < source->GetCount(); ++i) {
    C_ActionEvent* e = source->At(i);
    // A position equal to the limit (the sample count) lies past the sound's last sample.
    if (static_cast<int64_t>(e->GetPosition()) >= limit) continue;
    // The first refused event ends the copy with 0, and the events added before it stay in the
    // target.
    if (!target->AddEventAtSample(e->GetMainIndex(), e->GetPosition(), e->GetName(), e->GetSubIndex())) return 0;
  }
  return 1;
}

void C_LMTContentMgr::ScaleSilenceRegions(C_ActionEventMgr* mgr, double factor) {
  if (!mgr) return;
  // The scaled values are gathered first, because ClearRegions takes away the objects they are
  // read from.
  std::vector<std::pair<DWORD, DWORD>> regions;
  C_ActionSilenceRegionList* list = mgr->GetRegionList();
  for (int i = 0; i < list->GetCount(); ++i) {
    C_ActionSilenceRegion* r = list->At(i);
    // Start and length are rounded separately: start 5 and length 5 at 0.5 become 3 and 3.
    regions.emplace_back(ScaledSamples(factor, r->GetStart()), ScaledSamples(factor, r->GetLength()));
  }
  mgr->ClearRegions();
  for (const auto& r : regions) mgr->AddRegion(r.first, r.second);
}

void C_LMTContentMgr::DropSilenceFrom(C_ActionEventMgr* mgr, int64_t limit) {
  if (!mgr) return;
  C_ActionSilenceRegionList* list = mgr->GetRegionList();
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    C_ActionSilenceRegion* r = list->At(i);
    // Start plus length is the first sample behind the region, so with limit 100 a region of 10
    // from 90 stays and one of 11 goes. The whole list is walked, since the order of starts says
    // nothing about where regions end.
    if (static_cast<int64_t>(r->GetStart()) + r->GetLength() > limit) mgr->RemoveRegionById(r->GetId());
  }
}

int C_LMTContentMgr::CopySilenceRegions(C_ActionEventMgr* target, C_ActionSilenceRegionList* source,
                                        int64_t limit) {
  if (!target || !source) return 0;
  for (int i = 0; i < source->GetCount(); ++i) {
    C_ActionSilenceRegion* r = source->At(i);
    // A region that crosses the limit is skipped whole, not shortened.
    if (static_cast<int64_t>(r->GetStart()) + r->GetLength() > limit) continue;
    if (!target->AddRegion(r->GetStart(), r->GetLength())) return 0;
  }
  return 1;
}

void C_LMTContentMgr::ShiftEventsForEdit(int mode, int first, int last) {
  if (!m_data || (mode != 0 && mode != 1)) return;
  const int64_t b = first, c = last, n = c - b + 1;
  // The sound has already been edited, so this is the last index of the new length.
  const int64_t lastIndex = static_cast<int64_t>(GetSampleCount()) - 1;
  C_ActionEventMgr* mgr = m_data->GetEventMgr();
  C_ActionEventList* events = mgr->GetEventList();
  // Events inside the deleted block go first. Those left at or after its start then lie behind its
  // end, and the loop below can move them all by the same amount.
  if (mode == 1)
    for (int i = events->GetCount() - 1; i >= 0; --i) {
      C_ActionEvent* e = events->At(i);
      const int64_t p = e->GetPosition();
      if (p >= b && p <= c) mgr->RemoveEventById(e->GetId());
    }
  for (int i = 0; i < events->GetCount(); ++i) {
    C_ActionEvent* e = events->At(i);
    int64_t p = e->GetPosition();
    if (p < b) continue;
    // For the block 100..199, an event at 250 moves to 350 on an insert and to 150 on a delete. An
    // event exactly at the insert position moves as well.
    p += mode == 0 ? n : -n;
    // Positions are held within the sound; the inner maximum keeps the upper bound at 0 if no
    // samples remain.
    p = std::max<int64_t>(0, std::min(p, std::max<int64_t>(lastIndex, 0)));
    e->SetPosition(static_cast<DWORD>(p));
  }

  std::vector<std::pair<int64_t, int64_t>> regions;
  C_ActionSilenceRegionList* list = mgr->GetRegionList();
  for (int i = 0; i < list->GetCount(); ++i) {
    C_ActionSilenceRegion* r = list->At(i);
    const int64_t s = r->GetStart();
    const int64_t e = s + static_cast<int64_t>(r->GetLength()) - 1;
    if (mode == 1 && s >= b && e <= c) continue;  // wholly deleted
    // ds and de are the shifts of the region's first and last sample.
    int64_t ds = 0, de = 0;
    if (mode == 0) {
      if (b < s) {
        ds = de = n;
      } else if (s <= b && b <= e) {
        // An insert inside a region, or right at its first sample, widens it: 100..149 with 50
        // samples inserted at 100 becomes 100..199.
        de = n;
      }
    } else if (c <= s) {
      ds = de = -n;
    } else if (b <= s) {
      // The block covers the region's head: deleting 100..199 from a region 150..249 leaves its
      // last 50 samples, now at 100..149.
      ds = b - s;
      de = -n;
    } else if (c <= e) {
      // Ending on the last deleted sample counts as ending behind the block, as for the curves.
      de = -n;
    } else if (b <= e) {
      de = b - e;
    }
    int64_t start = std::max<int64_t>(0, s + ds);
    int64_t end = std::min(e + de, lastIndex);
    // A region keeps at least one sample, even when the clamping above brings its end before its
    // start.
    int64_t length = std::max<int64_t>(1, end - start + 1);
    regions.emplace_back(start, length);
  }
  // The list is rebuilt only after all regions were read, as clearing it earlier would remove
  // those still to be handled.
  mgr->ClearRegions();
  for (const auto& r : regions) mgr->AddRegion(static_cast<DWORD>(r.first), static_cast<DWORD>(r.second));
}

// ---------------------------------------------------------------------------------------------
// Undo list

int C_LMTContentMgr::PushUndoSnapshot() {
  if (!m_data) return m_undoPosition;
  C_LMTUndoRedoItem* item = new (std::nothrow) C_LMTUndoRedoItem;
  if (!item) return m_undoPosition;
  // A snapshot owns a full copy of the sound. If that copy fails, the item is deleted and the list
  // and position stay as they were.
  if (!item->GetWavData()->CopyFrom(m_data)) {
    delete item;
    return m_undoPosition;
  }
  C_LMTUndoRedoItem::CopyCurves(&m_agent, item->GetAgent());
  C_LMTUndoRedoItem::CopyEvents(m_data->GetEventMgr(), item->GetEventMgr());
  while (m_undo.GetCount() > 0 && m_undo.GetCount() - 1 > m_undoPosition) delete m_undo.RemoveAt(m_undo.GetCount() - 1);
  // Anything after the current position was dropped above, so a new step ends the redo path: with
  // five items and position 2, items 3 and 4 go and this one becomes index 3.
  m_undo.Add(item);
  while (m_undo.GetCount() > LMT_UNDO_LIMIT) delete m_undo.RemoveAt(0);
  // The position points at the newest item, which equals the present state. It is computed after
  // the oldest items were dropped, because that shifts the indexes.
  m_undoPosition = m_undo.GetCount() <= 1 ? 0 : m_undo.GetCount() - 1;
  return m_undoPosition;
}

void C_LMTContentMgr::ResetUndo() {
  ClearUndo();
  // The first snapshot is the starting state at position 0, so nothing can be undone until another
  // is pushed.
  PushUndoSnapshot();
}

void C_LMTContentMgr::ClearUndo() {
  m_undo.DeleteAll();
  m_undoPosition = 0;
}

bool C_LMTContentMgr::CanUndo() {
  const int count = m_undo.GetCount();
  // The item at the position is the present state, so undo needs an item before it, and CanRedo
  // needs one after it.
  return count > 0 && m_undoPosition > 0 && m_undoPosition <= count - 1;
}

bool C_LMTContentMgr::CanRedo() {
  const int count = m_undo.GetCount();
  return count > 0 && m_undoPosition >= 0 && m_undoPosition < count - 1;
}

C_LMTUndoRedoItem* C_LMTContentMgr::GetCurrentUndoItem() { return m_undo.At(m_undoPosition); }

void C_LMTContentMgr::Undo() {
  if (!CanUndo()) return;
  // The position moves first, and the item it then points at is the state to return to.
  --m_undoPosition;
  RestoreUndoItem(m_undo.At(m_undoPosition));
}

void C_LMTContentMgr::Redo() {
  if (!CanRedo()) return;
  ++m_undoPosition;
  RestoreUndoItem(m_undo.At(m_undoPosition));
}

namespace {
// True when the two sounds hold the same samples in the same format.
bool SameSound(C_WavData* a, C_WavData* b) {
  C_WavInfo* fa = a->GetWavInfo();
  C_WavInfo* fb = b->GetWavInfo();
  const DWORD size = a->GetDataSize();
  // Equal sizes and non-null data are settled before the comparison of bytes below, which reads
  // size bytes from both. Signedness is compared as yes or no, so different nonzero values count
  // as equal.
  if (size != b->GetDataSize() || !a->GetData() || !b->GetData() || fa->GetSampleRate() != fb->GetSampleRate() ||
      fa->GetChannels() != fb->GetChannels() || fa->GetBits() != fb->GetBits() ||
      fa->GetContainerBits() != fb->GetContainerBits() || (fa->IsSigned() != 0) != (fb->IsSigned() != 0))
    return false;
  return std::memcmp(a->GetData(), b->GetData(), size) == 0;
}
}  // namespace

void C_LMTContentMgr::RestoreUndoItem(C_LMTUndoRedoItem* item) {
  if (!item || !m_data) return;
  // Curves, events and regions are emptied first, because the copies below add to what is there.
  m_agent.ResetAll();
  C_ActionEventMgr* mgr = m_data->GetEventMgr();
  mgr->ClearEvents();
  mgr->ClearRegions();
  // Most steps change curves only: then the samples, the time axis and the pins' values of every
  // pin whose curves are as they were stay, and only the pins that differ are rendered again.
  const bool soundChanged = !SameSound(m_data, item->GetWavData());
  if (soundChanged) {
    m_data->CopyFrom(item->GetWavData());
    m_presentation.Attach(m_data);
  } else {
    m_data->CopyWriteParamFrom(item->GetWavData());
  }
  // Set after the samples are back and before the curves are copied in: a restored sound of 8000
  // samples gives 7999.
  m_agent.GetGroupList()->SetLastSample(static_cast<int64_t>(GetSampleCount()) - 1);
  C_LMTUndoRedoItem::CopyCurves(item->GetAgent(), &m_agent);
  C_LMTUndoRedoItem::CopyEvents(item->GetEventMgr(), mgr);
  // Comes last, when sound and curves are both in place; the flag tells the agent whether the
  // samples changed along with the curves.
  m_agent.FitToSound(soundChanged);
}
