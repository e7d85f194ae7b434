// The demo-project and direct synthesis-library configurations.
#include "lumetra/emulation/fw_lib_config.h"

#include <strings.h>

#include <vector>

#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"
#include "audio/wav_info.h"
#include "base/cu_ini_file.h"
#include "base/item_property.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "interfaces/partlore.h"
#include "lumetra/emulation/fw_lib_setting_dlgs.h"
#include "lumetra/emulation/pcm_data.h"
#include "lumetra/emulation/view_host.h"
#include "lumetra/emulation/worker_pump.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"
#include "platform/module/module.h"

namespace {

// Keeps the settings with which the emulated chip's library plays the editor's sound, and turns
// the current document into PCM for the player. Both configurations store format, output and clock
// in the pin property setting behind the manager's chip object, so without that object defaults
// are not written and no dialog opens. One class saves the document, converts it to a binary with
// one DLL and decodes that with another, in this order. The other saves a preview file, reads it
// back itself, adds pin events, and also fills the chip's pin map from a chip information service.
constexpr const char* kConverterCaption = "Resource converter";
constexpr const char* kConverterFailText = "Load Sound Convert Module (Orvane.dll) Fail.";
constexpr const char* kDecoderFailText = "Load RBF Decode Module (Tamberel.dll) Fail.";
constexpr const char* kConvertExport = "ConvertWIOToRBF";

// Must match the export's parameters exactly, since the cast from GetProcAddress checks nothing.
// ConvertToBinary hands the result on, where nonzero counts as converted.
typedef int (*T_ConvertWIOToRBF)(const char* wio, const char* rbf, const char* chip, int zero, I_EmulatorChip* chipObject,
                                 I_PinSettingAccessor* settings, int fileType);


// Null for a null manager, and also when GetChipObject leaves out untouched, because out starts as
// null.
I_EmulatorChip* ChipObjectOf(I_EmulatorMgr* mgr) {
  void* out = nullptr;
  if (mgr) mgr->GetChipObject(&out);
  return static_cast<I_EmulatorChip*>(out);
}

// The id and T must belong together: the void pointer is cast without a check, so a wrong pair
// still compiles. A null chip or a refused query gives null, so callers can chain this with
// ChipObjectOf and test once.
template <class T>
T* SubObject(I_EmulatorChip* chip, int id) {
  void* out = nullptr;
  if (!chip || !chip->QuerySubObject(id, &out)) return nullptr;
  return static_cast<T*>(out);
}

// A default pin: configured, its event code, two entries {0, 0} and {255, 255}.
void DefinePin(I_PinSettingAccessor* s, int pin, int mode, int steps) {
  std::vector<S_PinSettingItem> items = {{0, 0}, {255, 255}};
  S_PinSettingRecord r{};
  r.mode = 1;
  // Codes count down as pins go up, so pins do not share one: pin 0 gets 253, pin 3 gets 250.
  r.eventCode = static_cast<BYTE>(253 - pin);
  r.value = 30;
  r.steps = static_cast<BYTE>(steps);
  r.level = 255;
  r.itemCount = static_cast<DWORD>(items.size());
  r.items = items.data();
  // r.items points into the local vector, which therefore has to live until this call returns.
  s->SetPinSettingItems(pin, 0, static_cast<BYTE>(pin), static_cast<BYTE>(mode), 0, 0, 0, &r);
}

}  // namespace

I_PinSettingAccessor* ChipPinSettings(I_EmulatorChip* chip) {
  return SubObject<I_PinSettingAccessor>(chip, LMT_CHIP_PIN_SETTINGS_ID);
}

// An unreadable project shows a message and leaves the chip name empty, which also skips the
// property lookup below. The object is still constructed, with the chip's initial values.
C_TFFWLibCfg::C_TFFWLibCfg(const std::string& projectFile, I_EmulatorMgr* mgr, I_LumetraView* view,
                           const std::string& programFolder)
    : m_strProjectFile(projectFile), m_pMgr(mgr), m_pView(view), m_strProgramFolder(programFolder) {
  C_CUIniFile project(projectFile.c_str());
  if (project.Load())
    m_chip.name = cu_text::Trimmed(project.GetString("Project", "BodyName", 0, 0));
  else
    AfxMessageBox(("Fail to read chip name from path:" + projectFile).c_str());
  const std::string folder = cu_path::FolderOf(projectFile);
  m_strDemoWave = folder + "/LMT_EMULATION_DEMO.wio";
  m_strDemoBinary = folder + "/LMT_EMULATION_DEMO.rbf";
  const std::string cfg = programFolder + "/ChipProperty.cfg";
  if (!m_chip.name.empty() && pfs::FileExists(cfg)) {
    auto* item = new C_ItemProperty(cfg.c_str(), m_chip.name.c_str());
    if (item->Exists()) {
      m_chip.k720 = item->IsA("720");
      int found = 0;
      const int speakers = item->GetInt("SpeakerTypes", &found);
      // The found flag decides, not the value, so a stored 0 is kept and a missing entry becomes
      // 1.
      m_chip.speakerTypes = found ? speakers : 1;
    }
    item->Release();
  }
}

// A library whose export was found stays loaded from first use until here, so repeated previews do
// not load it again.
C_TFFWLibCfg::~C_TFFWLibCfg() {
  if (m_hDecoder) FreeLibrary(m_hDecoder);
  if (m_hConverter) FreeLibrary(m_hConverter);
}

// Asked anew on each call, so a chip object that the manager provides later is picked up.
I_PinSettingAccessor* C_TFFWLibCfg::Settings() { return ChipPinSettings(ChipObjectOf(m_pMgr)); }

// Overwrites what the user chose, and Refresh comes here too. The zeros are raw values: the
// getters below pass them through lmtlib's Effective functions, so what they return can differ
// from what is stored.
void C_TFFWLibCfg::ApplyDefaults() {
  I_PinSettingAccessor* s = Settings();
  if (!s) return;
  s->SetLoopOption(0);
  s->SetFormatId(0);
  s->SetAudioOutput(0);
  s->SetSystemClock(0);
  for (int pin = 0; pin < lmtlib::DefaultPinCount(m_chip); ++pin)
    DefinePin(s, pin, lmtlib::DefaultPinMode(m_chip, pin), lmtlib::kDefaultPinSteps);
  const lmtlib::S_GroupDefaults g = lmtlib::GroupDefaults(m_chip);
  s->SetTimerName(g.group);
  s->SetGlobalSetting(static_cast<DWORD>(g.a), static_cast<WORD>(g.b), static_cast<WORD>(g.c));
}

// Without an accessor the chip's default format is the answer; output and clock below follow the
// same pattern.
int C_TFFWLibCfg::GetTargetFormat() {
  I_PinSettingAccessor* s = Settings();
  return s ? lmtlib::EffectiveFormat(m_chip, s->GetFormatId()) : lmtlib::DefaultFormat(m_chip);
}

int C_TFFWLibCfg::GetAudioOutput() {
  I_PinSettingAccessor* s = Settings();
  return s ? lmtlib::EffectiveAudioOutput(m_chip, s->GetAudioOutput()) : lmtlib::DefaultAudioOutput(m_chip);
}

int C_TFFWLibCfg::GetSystemClock() {
  I_PinSettingAccessor* s = Settings();
  return s ? lmtlib::EffectiveClock(m_chip, s->GetSystemClock()) : lmtlib::DefaultClock(m_chip);
}

namespace {

// Runs a demo-project setting dialog from the current values; after OK stores them and marks the document.
void RunSettings(C_FWLibSettingDlgBase& dlg, I_FWLibConfig* cfg, I_PinSettingAccessor* s, I_LumetraView* view,
                 int maxClock) {
  // The dialog starts from effective values, not raw ones, so OK writes those back even if the
  // user changed nothing. It works in whole kHz while the setting is in Hz: 8192000 is shown as
  // 8192 and stored as 8192 * 1000.
  dlg.m_nFormat = cfg->GetTargetFormat();
  dlg.m_nAudioOutput = cfg->GetAudioOutput();
  dlg.m_nClockKHz = cfg->GetSystemClock() / 1000;
  dlg.m_nMinKHz = lmtlib::kMinClock / 1000;
  dlg.m_nMaxKHz = maxClock / 1000;
  if (dlg.DoModal() != IDOK) return;
  s->SetFormatId(dlg.m_nFormat);
  s->SetAudioOutput(dlg.m_nAudioOutput);
  s->SetSystemClock(dlg.m_nClockKHz * 1000);
  if (view) view->SetDocumentChanged();
}

}  // namespace

int C_TFFWLibCfg::ShowSettingDialog() {
  FWLibRegisterDialogs();
  I_PinSettingAccessor* s = Settings();
  CWnd* parent = m_pView ? m_pView->GetTopLevelFrame() : nullptr;
  // The K720C test sits inside this branch, so it depends on the k720 flag read from
  // ChipProperty.cfg; without the flag even a K720C name gets the general dialog.
  if (m_chip.k720) {
    if (!s) return 1;
    if (lmtlib::BeginsWith(m_chip.name, "K720C")) {
      C_FWLibSettingDlgK720C dlg(parent);
      RunSettings(dlg, this, s, m_pView, lmtlib::MaxClock(m_chip));
    } else {
      C_FWLibSettingDlgK720 dlg(parent);
      RunSettings(dlg, this, s, m_pView, lmtlib::MaxClock(m_chip));
    }
    return 1;
  }
  if (!s) return 0;
  C_FWLibSettingDlg dlg(parent);
  dlg.m_strChipName = m_chip.name;
  RunSettings(dlg, this, s, m_pView, lmtlib::MaxClock(m_chip));
  return 1;
}

// GetPCMData runs this on a worker thread. The converter is loaded and its export found before the
// document is saved, so a missing DLL leaves the wave and binary files of an earlier run as they
// were.
int C_TFFWLibCfg::ConvertToBinary() {
  I_EmulatorChip* chip = ChipObjectOf(m_pMgr);
  I_PinSettingAccessor* s = ChipPinSettings(chip);
  if (!chip || !m_pView || !s) return 0;
  const int format = GetTargetFormat();
  const int clock = GetSystemClock();
  if (!m_hConverter) {
    m_hConverter = LoadLibraryWithMessage((m_strProgramFolder + "/Orvane.dll").c_str(), kConverterCaption, nullptr, 1);
    if (!m_hConverter) {
      AfxMessageBox(kConverterFailText);
      return 0;
    }
  }
  auto convert = reinterpret_cast<T_ConvertWIOToRBF>(
      GetProcAddressWithMessage(m_hConverter, kConvertExport, kConverterCaption, nullptr, 0));
  if (!convert) {
    // Clearing the handle makes the next call load the library afresh instead of keeping one
    // without the export.
    FreeLibrary(m_hConverter);
    m_hConverter = nullptr;
    return 0;
  }
  // A read-only file in this place would refuse the save that follows.
  if (pfs::FileExists(m_strDemoWave)) pfs::SetReadOnly(m_strDemoWave, false);
  m_pView->SaveDocumentAs(m_strDemoWave.c_str());
  // The converter receives the chip object, so the clock has to be set before the call. The clock
  // sub-object is optional and is skipped when the chip has none.
  chip->SetClock(clock);
  if (auto* c = SubObject<I_EmulatorClock>(chip, LMT_CHIP_CLOCK_ID)) c->SetClock(clock);
  return convert(m_strDemoWave.c_str(), m_strDemoBinary.c_str(), m_chip.name.c_str(), 0, chip, s,
                 lmtlib::FileTypeId(m_chip, format));
}

// Reads the binary as it lies on disk, so ConvertToBinary has to succeed first.
int C_TFFWLibCfg::DecodeBinary(I_PCMData** out) {
  if (!m_hDecoder) {
    m_hDecoder = LoadLibrary((m_strProgramFolder + "/Tamberel.dll").c_str());
    if (!m_hDecoder) {
      AfxMessageBox(kDecoderFailText);
      return 0;
    }
  }
  auto decode = reinterpret_cast<T_DecodeRbfToPCM>(GetProcAddress(m_hDecoder, LMT_DECODE_RBF_EXPORT));
  if (!decode) {
    FreeLibrary(m_hDecoder);
    m_hDecoder = nullptr;
    return 0;
  }
  const int clock = lmtlib::DecodeClock(m_chip, GetSystemClock());
  // A clock of 0 or less ends here, before DecodeTiming or the decoder gets it.
  if (clock <= 0) return 0;
  return decode(m_strDemoBinary.c_str(), out, lmtlib::DecodeTiming(clock));
}

// Decoding starts on the calling thread after the worker's result is in, so the two steps do not
// overlap on the binary file.
int C_TFFWLibCfg::GetPCMData(I_PCMData** out) {
  // The conversion saves the document and may take a while: off the window thread, which keeps
  // handling its messages and idle work meanwhile. Without a worker nothing was converted, and the
  // binary left from an earlier run must not be decoded as if it were this document.
  auto convert = [](void* self) -> DWORD { return static_cast<C_TFFWLibCfg*>(self)->ConvertToBinary() ? 1 : 0; };
  if (!RunWorkerPumping(convert, this)) return 0;
  return DecodeBinary(out);
}

// The chip object is fetched once and kept, unlike in the class above. The manager must have it by
// now, or m_pChip stays null for the life of this object and the settings calls find no accessor.
C_M0FWLibCfg::C_M0FWLibCfg(I_EmulatorMgr* mgr, I_LumetraView* view, const std::string& workFolder,
                           const std::string& chipItem, const std::string& moduleFolder)
    : m_pChip(ChipObjectOf(mgr)),
      m_pView(view),
      m_strWorkFolder(workFolder),
      m_strPreviewFile(workFolder + "/Prev.wio"),
      m_strChipItem(chipItem),
      m_strModuleFolder(moduleFolder) {}

C_M0FWLibCfg::~C_M0FWLibCfg() {
  // The service's code lives in the library, so it is released before the library is unloaded.
  if (m_pChipInfo) m_pChipInfo->Release();
  if (m_hChipInfo) FreeLibrary(m_hChipInfo);
}

void C_M0FWLibCfg::ApplyDefaults() {
  I_PinSettingAccessor* s = ChipPinSettings(m_pChip);
  if (!s) return;
  s->SetLoopOption(0);
  // The same value is the fallback in GetTargetFormat, so the two have to change together.
  s->SetFormatId(33);
  s->SetAudioOutput(0);
  s->SetSystemClock(0);
  s->SetTimerName("TMG1");
  s->SetGlobalSetting(50, 0, 0);
  ApplyPinMap();
}

// Binds on first use and can be called again after a failure: a loaded library is kept, and the
// steps after loading are retried.
bool C_M0FWLibCfg::BindChipInfo() {
  if (m_pChipInfo) return true;
  if (!m_hChipInfo) m_hChipInfo = LoadLibrary((m_strModuleFolder + "/Partlore.dll").c_str());
  if (!m_hChipInfo) return false;
  auto create = reinterpret_cast<int (*)(int, void**)>(GetProcAddress(m_hChipInfo, "CreateServiceInstance"));
  void* out = nullptr;
  if (!create || !create(1, &out) || !out) return false;
  m_pChipInfo = static_cast<I_ChipInfoService*>(out);
  if (!m_pChipInfo->Initialize((m_strModuleFolder + "/Partlore.cfg").c_str())) {
    // Dropping the service here keeps the rule that a non-null m_pChipInfo is an initialized one,
    // on which the early return above relies.
    m_pChipInfo->Release();
    m_pChipInfo = nullptr;
    return false;
  }
  return true;
}

// Every bit of every IO port, in port order, becomes one entry of the chip's pin map.
void C_M0FWLibCfg::ApplyPinMap() {
  if (!BindChipInfo()) return;
  I_ChipObject* item = m_pChipInfo->GetChip(m_strChipItem.c_str());
  if (!item) return;
  void* out = nullptr;
  auto* map = SubObject<I_EmulatorPinMap>(m_pChip, LMT_CHIP_PIN_MAP_ID);
  if (map && item->QueryInterface(kChipFeatureInfo, &out) && out) {
    std::vector<int> ports, bits;
    if (I_ChipPortList* list = static_cast<I_ChipFeatureInfo*>(out)->GetIoPortRanges()) {
      for (int i = 0; i < list->GetCount(); ++i) {
        I_ChipPortRange* port = list->GetAt(i);
        // A null range is skipped but still uses up its index, so port numbers remain list
        // positions.
        if (!port) continue;
        // Both bit bounds are inclusive. Ranges 0 to 3 and 0 to 1 give ports 0,0,0,0,1,1 and bits
        // 0,1,2,3,0,1, six entries together.
        for (int b = port->GetFirstBit(); b <= port->GetLastBit(); ++b) {
          ports.push_back(i);
          bits.push_back(b);
        }
      }
    }
    // The count goes first because SetEntries carries no length. A chip without a port list sets
    // the count to 0.
    map->SetEntryCount(static_cast<int>(ports.size()));
    map->SetEntries(ports.data(), bits.data());
  }
  item->Release();
}

int C_M0FWLibCfg::GetTargetFormat() {
  I_PinSettingAccessor* s = ChipPinSettings(m_pChip);
  return s ? s->GetFormatId() : 33;
}

int C_M0FWLibCfg::ShowSettingDialog() {
  I_PinSettingAccessor* s = ChipPinSettings(m_pChip);
  if (!s) return 0;
  FWLibRegisterDialogs();
  const int current = GetTargetFormat();
  C_FWLibSettingDlgM0 dlg(m_pView ? m_pView->GetTopLevelFrame() : nullptr);
  dlg.m_nCodecId = current;
  const std::string cfg = m_strModuleFolder + "/ChipProperty.cfg";
  // Without the file or the chip's item the codec list stays empty, and OK then keeps the current
  // codec.
  if (pfs::FileExists(cfg)) {
    auto* item = new C_ItemProperty(cfg.c_str(), m_strChipItem.c_str());
    int count = 0;
    I_ItemProperty** codecs = item->Exists() ? item->GetItemArray("SupportCodec", &count) : nullptr;
    for (int i = 0; codecs && i < count; ++i) {
      const char* name = codecs[i]->GetString("CodecName");
      // The dialog gets copies of the names, because the item is released before the dialog runs.
      dlg.m_codecs.emplace_back(name ? name : "", codecs[i]->GetInt("CodecID"));
    }
    item->Release();
  }
  // Confirming the same codec neither writes the setting nor marks the document as changed.
  if (dlg.DoModal() == IDOK && dlg.m_nCodecId != current) {
    s->SetFormatId(dlg.m_nCodecId);
    if (m_pView) m_pView->SetDocumentChanged();
  }
  return 1;
}

// On failure *out is null. On success the caller takes over the reference made by new.
int C_M0FWLibCfg::GetPCMData(I_PCMData** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!m_pView || !m_pView->SaveDocumentAs(m_strPreviewFile.c_str())) return 0;
  auto* pcm = new C_PCMData();
  if (!LoadPreview(m_strPreviewFile.c_str(), pcm)) {
    pcm->Release();
    return 0;
  }
  *out = pcm;
  return 1;
}

namespace {

// The length test keeps the pointer arithmetic inside the string; "A.WIO" matches, "wio" does not.
bool EndsWithWio(const std::string& path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".wio") == 0;
}

// Mono 16-bit signed samples of the sound as the PCM data.
bool FillSamples(C_WavData* data, C_PCMData* pcm) {
  if (!data || !data->GetWavInfo()) return false;
  // Mixing and converting change the sound in place, so the caller must own data it can afford to
  // lose; LoadPreview passes sounds it has just opened.
  data->MixToMono();
  if (!data->ConvertInPlace(16, 16, TRUE, nullptr) || !data->GetData()) return false;
  const DWORD rate = data->GetWavInfo()->GetSampleRate();
  if (rate == 0) return false;
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 2;
  // One channel of 16 bits is 2 bytes per sample: a rate of 16000 gives 32000 bytes per second.
  f.nAvgBytesPerSec = 2 * rate;
  f.cbSize = 18;
  pcm->SetFormat(&f);
  pcm->SetSigned(1);
  // The length is in bytes, and the sample count is read after the conversion so that it fits the
  // converted data.
  pcm->SetData(data->GetData(), static_cast<unsigned>(data->GetWavInfo()->GetSampleCount() * 2));
  return true;
}

}  // namespace

// Earlier events are cleared first, so a reused pcm does not collect them twice. Files without the
// .wio ending give sound but no events.
int C_M0FWLibCfg::LoadPreview(const char* path, C_PCMData* pcm) {
  if (!path || !pcm || !pfs::FileExists(path)) return 0;
  pcm->Events().Clear();
  if (!EndsWithWio(path)) {
    C_WavFileFormat factory;
    I_WavFile* file = factory.Open(path, 1, 1);
    if (!file) return 0;
    const bool ok = FillSamples(file->GetData(), pcm);
    file->Release();
    return ok ? 1 : 0;
  }
  C_LMTContentMgr doc;
  // Open reports success as 0, the reverse of this method's own result.
  if (doc.Open(path, {}, nullptr) != 0) return 0;
  C_LMTCtrlCurveAgent* agent = doc.GetAgent();
  I_PinSettingAccessor* s = ChipPinSettings(m_pChip);
  std::vector<lmtlib::S_ActivePin> pins;
  for (int pin = 0; s && pin < LMT_PIN_COUNT; ++pin) {
    BYTE mode = 0;
    const S_PinSettingRecord* r = s->GetPinSettingItems(pin, nullptr, nullptr, &mode, nullptr, nullptr, nullptr);
    // A pin counts when its curve is enabled, it has a record and the record's mode is nonzero.
    // Without an accessor the list stays empty and the sound is still loaded.
    if (agent->IsPinEnabled(pin) && r && r->mode) pins.push_back({pin, r->steps, mode});
  }
  // The callback reads a pin's curve at a sample position; v starts at 0, so a position without a
  // value counts as 0.
  const auto events = lmtlib::PreviewEvents(doc.GetSampleRate(), doc.GetSampleCount(), pins, [&](int pin, int64_t p) {
    uint16_t v = 0;
    agent->GetPinValue(pin, static_cast<uint32_t>(p), &v);
    return static_cast<int>(v);
  });
  for (const lmtlib::S_PinEvent& e : events)
    pcm->Events().Append(static_cast<int32_t>(e.position), e.code, e.level);
  return FillSamples(doc.GetWavData(), pcm) ? 1 : 0;
}
