// The editor view's player box: play, pause and stop of the sound or the selection (optionally with
// its silence regions muted), the progress line and slider, and the live keys that lay curves and
// events while the sound plays.
#include "lumetra/ui/view_player.h"

#include <algorithm>
#include <cmath>

#include "audio/silence_segment.h"
#include "audio/wav_data.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

constexpr const char* kDecoderFailText = "Load RBF Decode Module (Tamberel.dll) Fail.";
constexpr const char* kSimulationCaption = "Simulation";
// The IME's processing key; there is no input method here to name the key it stands for.
constexpr UINT kVkProcessKey = 0xE5;

// The high bit of the key state means held down; the low bit is only the toggle state.
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// The order matters: the player is closed and lets go of its source before the play data that
// source was given is released, and the decoder module that created the source is unloaded last.
C_LMTViewPlayer::~C_LMTViewPlayer() {
  delete m_pLiveCurve;
  m_pLiveCurve = nullptr;
  m_player.Close();
  m_player.ReleaseSource();
  m_player.SetSource(nullptr);
  if (m_pPlayData) m_pPlayData->Release();
  m_pPlayData = nullptr;
  if (m_hDecoderModule) ::FreeLibrary(m_hDecoderModule);
  m_hDecoderModule = nullptr;
}

void C_LMTViewPlayer::LoadButtonImages() {
  // The names follow the order of the button states: up, down, focused, disabled.
  m_btnStop.LoadBitmaps("STOPU", "STOPD", "STOPF", "STOPX");
  m_btnPause.LoadBitmaps("PAUSEU", "PAUSED", "PAUSEF", "PAUSEX");
  m_btnPlay.LoadBitmaps("PLAYU", "PLAYD", "PLAYF", "PLAYX");
}

// ---- state ------------------------------------------------------------------------------------------
int C_LMTViewPlayer::IsPlaying(bool warn) {
  const int playing = m_player.IsPlaying() ? 1 : 0;
  if (playing && warn) {
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->m_hWnd : nullptr, LMT_BUSY_TEXT, LMT_BUSY_CAPTION, MB_OK);
  }
  return playing;
}

// Play stays available while paused, provided the player does not report playing then, and OnPlay
// resumes in that case. The silence option is locked during a pause because StartPlaying has
// already applied it to the copy being played.
int C_LMTViewPlayer::IsPlayerButtonEnabled(int id) {
  const bool content = m_view.m_bContentLoaded && m_view.HasSound();
  const bool playing = m_player.IsPlaying() != 0;
  switch (id) {
    case IDC_PLAY:
      return content && !playing;
    case IDC_PAUSE:
    case IDC_STOP:
      return content && playing;
    case IDC_WITH_SILENCE:
      return content && !playing && !m_player.IsPaused();
    default:
      return 0;
  }
}

void C_LMTViewPlayer::UpdatePlayerButtons() {
  const struct {
    CWnd* wnd;
    int id;
  } buttons[] = {{&m_btnPlay, IDC_PLAY}, {&m_btnPause, IDC_PAUSE}, {&m_btnStop, IDC_STOP}};
  for (const auto& b : buttons)
    if (b.wnd->m_hWnd) b.wnd->EnableWindow(IsPlayerButtonEnabled(b.id) ? TRUE : FALSE);
  if (CWnd* box = m_view.m_hWnd ? m_view.GetDlgItem(IDC_WITH_SILENCE) : nullptr)
    box->EnableWindow(IsPlayerButtonEnabled(IDC_WITH_SILENCE) ? TRUE : FALSE);
  // A button that has just been disabled could otherwise keep the keyboard focus, and key presses
  // would not reach the view.
  if (m_view.m_hWnd) m_view.SetFocus();
}

// Stops the player first, so the buttons are refreshed from its stopped state, then clears the
// play line and returns the slider to 0.
void C_LMTViewPlayer::StopPlaying() {
  m_player.Stop();
  UpdatePlayerButtons();
  m_view.m_wndWaveForm.SetPlayColumn(-1);
  if (m_playSlider.m_hWnd) m_playSlider.SetPos(0);
}

// ---- the three buttons -------------------------------------------------------------------------------
void C_LMTViewPlayer::OnPlay() {
  // The space key calls this directly, so a disabled button alone would not block it.
  if (!IsPlayerButtonEnabled(IDC_PLAY)) return;
  if (m_player.IsPaused()) {
    m_player.Resume();
  } else {
    // The source is created on the first play and reused; StartPlaying gives it new data and a new
    // format each time.
    if (!m_player.GetSource()) {
      I_PCMData* source = nullptr;
      CreatePlaySource(&source);
      m_player.SetSource(source);
    }
    StartPlaying(m_bWithSilence);
  }
  UpdatePlayerButtons();
}

void C_LMTViewPlayer::OnPause() {
  if (!IsPlayerButtonEnabled(IDC_PAUSE)) return;
  m_player.Pause();
  UpdatePlayerButtons();
  // The file check waits until the sound is no longer running.
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->ReloadIfChangedOnDisk();
}

void C_LMTViewPlayer::OnStop() {
  if (!IsPlayerButtonEnabled(IDC_STOP)) return;
  StopPlaying();
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->ReloadIfChangedOnDisk();
}

void C_LMTViewPlayer::CreatePlaySource(I_PCMData** out) {
  if (!out) return;
  *out = nullptr;
  // The module is loaded once and kept until the destructor, since the source's code lives in it.
  if (!m_hDecoderModule) {
    // Uses the full path in the program folder, not the system's library search order.
    m_hDecoderModule = ::LoadLibrary(pfs::JoinPath(sys::ProgramFolder(), LMT_DECODER_MODULE).c_str());
    if (!m_hDecoderModule) {
      ::MessageBox(m_view.m_hWnd, kDecoderFailText, kSimulationCaption, MB_OK | MB_ICONERROR);
      return;
    }
  }
  // A module without the export leaves the player without a source: nothing is played.
  auto create = reinterpret_cast<T_CreatePCMObject>(::GetProcAddress(m_hDecoderModule, LMT_CREATE_PCM_EXPORT));
  if (create) create(out);
}

// Plays a clone of the document's sound, so muting the silence regions works on the copy. Source
// data, format and range are all set before Prepare.
void C_LMTViewPlayer::StartPlaying(int withSilence) {
  if (!m_view.HasSound()) return;
  C_WavData* sound = m_view.m_pContentMgr->GetWavData();
  if (m_pPlayData) m_pPlayData->Release();
  m_pPlayData = sound->Clone();
  if (!m_pPlayData) return;
  if (withSilence && sound->GetSilenceRegionCount() > 0) {
    // The segments are built from the document's sound and handed to the clone, which then mutes
    // them.
    m_pPlayData->SetSilenceSegments(sound->BuildRegionSegments());
    m_pPlayData->MuteSilenceSegments();
  }
  const int64_t samples = m_view.m_pContentMgr->GetSampleCount();
  // The end is inclusive: 48000 samples give the range 0 to 47999.
  int64_t start = 0, end = samples - 1;
  // Equal columns mean nothing is selected, and the whole sound is played.
  if (m_view.m_nSelAnchorColumn != m_view.m_nSelEndColumn) m_view.GetSelection(&start, &end);
  m_player.SetRange(static_cast<int32_t>(std::max<int64_t>(start, 0)), static_cast<int32_t>(end));
  m_player.SetSampleCount(static_cast<int32_t>(samples));
  m_player.SetNotifyWindow(&m_view);
  if (I_PCMData* source = m_player.GetSource()) {
    source->SetData(m_pPlayData->GetData(), m_pPlayData->GetDataSize());
    S_PcmFormatRecord record{};
    m_pPlayData->GetWavInfo()->GetPcmRecord(&record);
    WAVEFORMATEX format{record.formatTag,     record.channels,   record.samplesPerSec, record.avgBytesPerSec,
                        record.blockAlign,    record.bitsPerSample, 0};
    source->SetFormat(&format);
    source->SetSigned(m_pPlayData->GetWavInfo()->IsSigned() ? 1 : 0);
  }
  // Closes what an earlier play left open before Prepare sets up the new one.
  m_player.Close();
  // A range that cannot be played (no device, no source) does not start: otherwise the play would
  // show as running until Stop without a sound.
  if (m_player.Prepare()) m_player.Play();
}

// ---- progress ---------------------------------------------------------------------------------------
LRESULT C_LMTViewPlayer::OnPlayProgress(WPARAM wParam, LPARAM lParam) {
  const int percent = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int position = static_cast<int>(lParam);
  // Turns the sample position into a column, rounding toward zero: at 0.01 columns per sample,
  // position 12345 falls on column 123.
  m_view.m_wndWaveForm.SetPlayColumn(static_cast<int>(std::trunc(m_view.GetColumnsPerSample() * position)));
  // The cast through INT_PTR above keeps the sign, so a negative percent can arrive and is shown
  // as 0.
  if (m_playSlider.m_hWnd) m_playSlider.SetPos(percent < 0 ? 0 : percent);
  return 0;
}

// The player's end-of-play message lands here. The player is stopped before the buttons are
// updated, because their state is read from it.
LRESULT C_LMTViewPlayer::OnPlayFinished(WPARAM, LPARAM) {
  m_view.m_wndWaveForm.SetPlayColumn(-1);
  if (m_playSlider.m_hWnd) m_playSlider.SetPos(0);
  m_player.Stop();
  UpdatePlayerButtons();
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->ReloadIfChangedOnDisk();
  return 0;
}

// Moving the slider holds the sound, and the end of the scroll lets it run on.
void C_LMTViewPlayer::OnPlaySlider(UINT code) {
  switch (code) {
    case SB_LINELEFT:
    case SB_LINERIGHT:
    case SB_PAGELEFT:
    case SB_PAGERIGHT:
    case SB_THUMBTRACK:
      if (m_player.IsPlaying()) m_player.Pause();
      break;
    case SB_ENDSCROLL:
      if (m_player.IsPaused()) {
        m_player.Resume();
        UpdatePlayerButtons();
      }
      break;
    default:
      break;
  }
}

// ---- live keys --------------------------------------------------------------------------------------
int C_LMTViewPlayer::MapLiveKey(UINT key) {
  // Leaves shortcuts alone: Ctrl+C must not count as the centre level key.
  if (KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT)) return LMT_LIVE_NONE;
  if (key == kVkProcessKey) return LMT_LIVE_NONE;
  switch (key) {
    // Letter key codes equal the upper-case characters, so these cases match without Shift.
    case 'E':
      return LMT_LIVE_EVENT;
    case 'H':
      return LMT_LIVE_LEVEL_HIGH;
    case 'L':
      return LMT_LIVE_LEVEL_LOW;
    case 'C':
      return LMT_LIVE_LEVEL_CENTER;
    case 'U':
      return LMT_LIVE_RAMP_UP;
    case 'D':
      return LMT_LIVE_RAMP_DOWN;
    case 'F':
      return LMT_LIVE_FLASH;
    case 'S':
      return LMT_LIVE_SINE;
    case 'T':
      return LMT_LIVE_TRIANGLE;
    case 'N':
      return LMT_LIVE_ENVELOP;
    default:
      return LMT_LIVE_NONE;
  }
}

// Returns to the state in which the next key press can start a new curve or event; any uncommitted
// preview curve is deleted.
void C_LMTViewPlayer::ResetLiveKey() {
  m_nLiveStart = 0;
  m_nLiveEnd = 0;
  m_nLiveKey = LMT_LIVE_NONE;
  delete m_pLiveCurve;
  m_pLiveCurve = nullptr;
  m_bLiveEventDone = 0;
}

// Without commit this builds or stretches a single preview curve while the key is held. With
// commit it puts a copy of that curve into each selected pin and records an undo step.
// m_pLiveCurve belongs to this class throughout.
void C_LMTViewPlayer::UpdateLiveCurve(bool commit) {
  if (!m_view.m_pCurveAgent) return;
  // A play position behind the start is read as the sound having ended during the key press, so
  // the curve runs to the end of the range: start 5000 and position 0 give the player's end
  // sample.
  if (m_nLiveEnd < m_nLiveStart) m_nLiveEnd = m_player.GetEndSample();
  // An empty span makes no curve, as when key down and key up see the same position.
  if (m_nLiveStart >= m_nLiveEnd) return;
  const auto start = static_cast<uint32_t>(m_nLiveStart), end = static_cast<uint32_t>(m_nLiveEnd);
  if (m_pLiveCurve) {
    // There is one preview curve for all pins, so moving it once through the first selected pin's
    // list is enough.
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
      C_LMTPwmPinCtrlCurve* list = m_view.m_pCurveAgent->GetPinCurve(pin);
      if (list && list->pinSelected) {
        list->MoveCurve(m_pLiveCurve, m_nLiveStart, m_nLiveEnd);
        break;
      }
    }
  } else {
    const uint32_t rate = static_cast<uint32_t>(m_view.GetSampleRate());
    switch (m_nLiveKey) {
      case LMT_LIVE_LEVEL_HIGH:
        m_pLiveCurve = new C_LMTLevelCtrlCurve(start, end, 255);
        break;
      case LMT_LIVE_LEVEL_LOW:
        m_pLiveCurve = new C_LMTLevelCtrlCurve(start, end, 0);
        break;
      case LMT_LIVE_LEVEL_CENTER:
        m_pLiveCurve = new C_LMTLevelCtrlCurve(start, end, 128);
        break;
      case LMT_LIVE_RAMP_UP:
        m_pLiveCurve = new C_LMTRampCtrlCurve(start, end, 0, 0, 255);
        break;
      case LMT_LIVE_RAMP_DOWN:
        m_pLiveCurve = new C_LMTRampCtrlCurve(start, end, 0, 255, 0);
        break;
      case LMT_LIVE_FLASH:
        m_pLiveCurve = new C_LMTFlashCtrlCurve(start, end, 0, rate, 3, 50, 255, 0, 0, 2);
        break;
      case LMT_LIVE_SINE:
        m_pLiveCurve = new C_LMTSineCtrlCurve(start, end, 0, rate, 255, 0, 3, 0, 2);
        break;
      case LMT_LIVE_TRIANGLE:
        // The middle point is halfway: 1000 to 3000 gives 2000. Adding half the length avoids the
        // overflow that start + end could cause in 32 bits.
        m_pLiveCurve = new C_LMTTriangleCtrlCurve(start, end, 0, start + (end - start) / 2, rate, 255, 0, 3, 0, 2);
        break;
      case LMT_LIVE_ENVELOP:
        // The envelope follows the sound, so without samples no curve is made; the commit below
        // checks for that.
        if (const int16_t* samples = m_view.m_pCurveAgent->GetSoundSamples())
          m_pLiveCurve = new C_LMTEnvelopCtrlCurve(start, end, 256, samples, nullptr, 0);
        break;
      default:
        break;
    }
  }
  if (commit) {
    if (m_pLiveCurve) {
      for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
        C_LMTPwmPinCtrlCurve* list = m_view.m_pCurveAgent->GetPinCurve(pin);
        // Each selected pin gets its own clone, so the copies can later be edited separately.
        if (!list || !list->pinSelected) continue;
        C_LMTUnitCtrlCurve* copy = nullptr;
        m_pLiveCurve->Clone(&copy);
        // A result of 0 counts as added, and only then is the copy rendered.
        if (copy && list->AddCurve(copy) == 0) list->RenderCurve(copy, true);
      }
      delete m_pLiveCurve;
      m_pLiveCurve = nullptr;
    }
    // One step covers the whole key press, however many pins received a copy.
    m_view.RecordUndoStep();
  }
  // Previews come through here as well, so the curve is seen growing while the key is held.
  if (m_view.m_wndCurveEdit.m_hWnd) m_view.m_wndCurveEdit.Invalidate(FALSE);
  if (m_view.m_wndCurveView.m_hWnd) m_view.m_wndCurveView.Invalidate(FALSE);
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->SetChanged(1);
}

void C_LMTViewPlayer::AddLiveEvent() {
  if (!m_view.HasSound()) return;
  // The event goes where the key went down. A negative position is raised to 0 first, since the
  // cast to DWORD would turn it into a huge sample number.
  m_view.m_pContentMgr->GetWavData()->GetEventMgr()->AddEventAtSample(
      0, static_cast<DWORD>(std::max<int64_t>(m_nLiveStart, 0)), nullptr, 0);
  m_view.RecordUndoStep();
  if (m_view.m_wndUserEvent.m_hWnd) m_view.m_wndUserEvent.Invalidate(FALSE);
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->SetChanged(1);
}

// Returning true marks the key as used, so the caller can keep it from normal handling. A live key
// runs from its first key down, through the repeats, to a key up.
bool C_LMTViewPlayer::PreTranslateKey(const MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE) {
    if (m_player.IsPlaying())
      OnPause();
    else
      OnPlay();
    return true;
  }
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_RETURN) {
    // Only the first key down fixes the kind and the start. Repeats, and other keys pressed
    // meanwhile, find m_nLiveKey already set and leave both unchanged.
    if (m_nLiveKey == LMT_LIVE_NONE && m_player.IsPlaying()) {
      m_nLiveKey = MapLiveKey(static_cast<UINT>(pMsg->wParam));
      if (m_nLiveKey != LMT_LIVE_NONE) m_nLiveStart = m_player.GetPlayPosition();
    }
    if (m_nLiveKey == LMT_LIVE_EVENT) {
      // A held key repeats its key down message; the flag limits it to one event per press.
      if (!m_bLiveEventDone) {
        AddLiveEvent();
        m_bLiveEventDone = 1;
      }
      return true;
    }
    if (m_nLiveKey != LMT_LIVE_NONE) {
      // Each repeat moves the end to the current position and stretches the preview.
      m_nLiveEnd = m_player.GetPlayPosition();
      UpdateLiveCurve(false);
      return true;
    }
  }
  if (pMsg && pMsg->message == WM_KEYUP) {
    // The released key is not compared with the live one: any key up ends the live key. Curves are
    // committed here, while an event was already added on key down.
    if (m_nLiveKey != LMT_LIVE_NONE) {
      if (m_nLiveKey != LMT_LIVE_EVENT) {
        m_nLiveEnd = m_player.GetPlayPosition();
        UpdateLiveCurve(true);
      }
      ResetLiveKey();
      return true;
    }
    ResetLiveKey();
  }
  return false;
}
