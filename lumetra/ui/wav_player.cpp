// The wave player: segments at pin-level events, one wave buffer each, fed by a 2 ms timer; the
// buffer-done callback posts the pin levels and the end.
#include "lumetra/ui/wav_player.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "lumetra/model/lmt_util.h"
#include "platform/audio/wave_device.h"
#include "platform/fw/fw.h"

namespace {

// Matches the wave-out callback signature; the instance value is the player pointer that Open
// passes to waveOutOpen. The calls arrive on a thread of the device and not on the window's
// thread, so the handlers work on atomics and post messages.
void CALLBACK_WaveOut(HWAVEOUT, UINT uMsg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  auto* player = reinterpret_cast<C_WavPlayer*>(instance);
  if (!player) return;
  switch (uMsg) {
    case WOM_OPEN:
      player->OnWaveOpen();
      break;
    case WOM_CLOSE:
      player->OnWaveClose();
      break;
    case WOM_DONE:
      player->OnWaveDone();
      break;
    default:
      break;
  }
}

void CALLBACK_Timer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  if (auto* player = reinterpret_cast<C_WavPlayer*>(user)) player->OnTimer();
}

// Pin-level events name pins 0..45 (codes 253..208), but only pins 0..31 exist; the others are
// ignored so that no pin message or level lookup goes past the 32 pins.
bool PinEventOf(const tagPCMEvent& e, int* pin) {
  // Codes count down as pins go up: 253 is pin 0 and 222 is pin 31, while 221 would be pin 32 and
  // is refused.
  if (e.code < kPCMPinEventFirst || e.code > kPCMPinEventLast) return false;
  const int p = kPCMPinEventLast - e.code;
  if (p < 0 || p >= kPlayerPinCount) return false;
  if (pin) *pin = p;
  return true;
}

}  // namespace

// A failed allocation leaves data null and sets length to 0 instead of throwing, so users of a
// segment test data before they read it.
C_SimulationBuffer::C_SimulationBuffer(int32_t bytes) : length(bytes) {
  if (bytes > 0) {
    data = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (data)
      std::memset(data, 0, static_cast<size_t>(bytes));
    else
      length = 0;
  }
}

C_SimulationBuffer::~C_SimulationBuffer() { delete[] data; }

C_WavPlayer::C_WavPlayer() {
  m_segments.reserve(10);
  if (waveOutGetNumDevs() == 0) ::MessageBox(nullptr, LMT_SOUND_CARD_TEXT, LMT_DEVICE_ERROR_CAPTION, MB_OK | MB_ICONERROR);
}

// Close returns early when no device is open, so segments that were cut without one are freed
// here.
C_WavPlayer::~C_WavPlayer() {
  Close();
  DeleteSegments();
}

// Posting does not wait for the window's thread, which lets the timer and device threads call this
// without being held up by the user interface.
void C_WavPlayer::Post(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wnd && wnd->m_hWnd) ::PostMessage(wnd->m_hWnd, message, wParam, lParam);
}

void C_WavPlayer::Open() {
  if (m_hWaveOut) return;
  WAVEFORMATEX format{};
  if (m_pSource) {
    m_pSource->GetFormat(&format);
    m_nBitsPerSample = format.wBitsPerSample;
  }
  HWAVEOUT h = nullptr;
  const MMRESULT rc = waveOutOpen(&h, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&CALLBACK_WaveOut),
                                  reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
  if (rc != MMSYSERR_NOERROR || !h) {
    // A device that does not open would otherwise give a play that runs silently until Stop.
    m_hWaveOut = nullptr;
    std::string text = LMT_SOUND_CARD_TEXT;
    const std::string reason = audio::LastWaveOutError();
    if (!reason.empty()) text += "\n(" + reason + ")";
    ::MessageBox(nullptr, text.c_str(), LMT_DEVICE_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  m_hWaveOut = h;
}

// The order matters: Stop makes the device give back its queued buffers, unpreparing needs the
// device still open, and the memory may go only once the device no longer uses it.
void C_WavPlayer::Close() {
  if (!m_hWaveOut) return;
  Stop();
  for (WAVEHDR& h : m_headers)
    if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_hWaveOut, &h, sizeof(WAVEHDR));
  waveOutClose(m_hWaveOut);
  m_hWaveOut = nullptr;
  ReleaseBuffers();
}

// Needs a successful Prepare, since the timer only queues headers made there. A paused play just
// resumes, without posting the start levels again. Otherwise the timer starts last, so the start
// levels are posted before the first buffer can finish; an existing timer id prevents a second
// timer.
void C_WavPlayer::Play() {
  if (m_bPaused.load()) {
    Resume();
    return;
  }
  m_bPaused = 0;
  m_bPlaying = 1;
  for (int pin = 0; pin < kPlayerPinCount; ++pin)
    if (m_pPinWnd && m_pPinWnd->m_hWnd) Post(m_pPinWnd, LMT_MSG_PIN_START, pin, GetStartLevel(pin));
  if (!m_nTimerId.load()) {
    const MMRESULT id = timeSetEvent(kPlayerTimerPeriod, 1, &CALLBACK_Timer, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    m_nTimerId = id;
  }
}

// The timer keeps running during a pause: it goes on queueing headers and posting progress, while
// the device holds its output.
void C_WavPlayer::Pause() {
  if (!m_hWaveOut) return;
  m_bPaused = 1;
  m_bPlaying = 0;
  waveOutPause(m_hWaveOut);
}

void C_WavPlayer::Resume() {
  if (!m_hWaveOut) return;
  m_bPaused = 0;
  m_bPlaying = 1;
  waveOutRestart(m_hWaveOut);
}

void C_WavPlayer::Stop() {
  if (!m_hWaveOut) return;
  // Timer and flag go first: the buffers the reset hands back then reach OnWaveDone with playing 0.
  if (const UINT id = m_nTimerId.exchange(0)) timeKillEvent(id);
  m_nTickCount = 0;
  m_bPaused = 0;
  m_bPlaying = 0;
  waveOutReset(m_hWaveOut);
  // Buffers returned by the reset still raise the done count, so both counters are cleared after
  // it. Cleared earlier, the next play would begin with a count above zero and reach its end too
  // soon.
  m_nNextHeader = 0;
  m_nDoneCount = 0;
}

void C_WavPlayer::DeleteSegments() {
  for (C_SimulationBuffer* s : m_segments) delete s;
  m_segments.clear();
}

// Cuts the inclusive range start..end at each usable pin event. With 2 bytes per sample, range
// 0..999 and events at 400 and 700, the segments are 800, 600 and 600 bytes.
int C_WavPlayer::BuildSegments(int start, int end) {
  DeleteSegments();
  if (!m_pSource || !m_pSource->GetData() || m_pSource->GetDataSize() <= 0) return 0;
  const int64_t total = m_pSource->GetDataSize();
  const int bps = BytesPerSample();
  // The end is clipped to the last whole sample: 2000 bytes at 2 bytes per sample give 999.
  if (bps > 0 && end >= total / bps) end = static_cast<int>(total / bps - 1);
  if (start < 0 || end < 0 || start >= end) return 0;
  I_PCMEventList* events = m_pSource->GetEventList();
  const int count = events ? events->GetCount() : 0;
  if (count < 0) return 0;
  const int steps = GetMaxPinSteps();
  const auto* bytes = static_cast<const uint8_t*>(m_pSource->GetData());
  int64_t segStart = start;
  int64_t segByte = static_cast<int64_t>(start) * bps;
  auto append = [&](int64_t length, int pin, int level) {
    auto* s = new (std::nothrow) C_SimulationBuffer(static_cast<int32_t>(length));
    if (!s) return false;
    if (s->data) std::memcpy(s->data, bytes + segByte, static_cast<size_t>(length));
    s->pin = pin;
    s->level = level;
    m_segments.push_back(s);
    return true;
  };
  for (int i = 0; i < count; ++i) {
    const tagPCMEvent* e = events->GetAt(i);
    int pin = 0;
    if (!e || !PinEventOf(*e, &pin) || e->position < start || e->position > end) continue;
    const int64_t length = (e->position - segStart) * bps;
    // An event at the range start has length 0 and makes no segment. An event lying before the
    // previous cut gives a negative length and is skipped too, so events are expected in ascending
    // position.
    if (length <= 0 || segByte + length > total || length > 0x7FFFFFFF) continue;
    if (!append(length, pin, PinEventValueToLevel(e->code, e->value, steps))) return 0;
    segStart = e->position;
    segByte = static_cast<int64_t>(e->position) * bps;
  }
  // The end sample is included, hence the + 1; an event exactly at the end still leaves a tail of
  // one sample. Pin 0 and level 0 are only fillers here, because OnWaveDone reports the last
  // buffer as the end and not as a level.
  const int64_t last = (end - segStart + 1) * bps;
  if (last > 0 && segByte + last <= total && last <= 0x7FFFFFFF && !append(last, 0, 0)) return 0;
  return 1;
}

int C_WavPlayer::Prepare() {
  // Buffers that the device still holds must not be rebuilt under it.
  if (m_hWaveOut) Stop();
  if (!BuildSegments(m_nStartSample, m_nEndSample)) return 0;
  Open();
  const int count = static_cast<int>(m_segments.size());
  m_nHeaderCount = count;
  if (count <= 0) return 0;
  if (m_hWaveOut)
    for (WAVEHDR& h : m_headers)
      if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_hWaveOut, &h, sizeof(WAVEHDR));
  // The old headers point into these blocks, so they are unprepared before the blocks are freed.
  for (uint8_t* b : m_memoryBlocks) delete[] b;
  m_memoryBlocks.assign(static_cast<size_t>(count), nullptr);
  // The device keeps the addresses of these headers, so the vector gets its full size now and must
  // not grow or move while they are prepared.
  m_headers.assign(static_cast<size_t>(count), WAVEHDR{});
  for (int i = 0; i < count; ++i) {
    const C_SimulationBuffer* s = m_segments[static_cast<size_t>(i)];
    WAVEHDR& h = m_headers[static_cast<size_t>(i)];
    h = WAVEHDR{};
    if (!s->data) continue;
    uint8_t* block = new (std::nothrow) uint8_t[static_cast<size_t>(s->length)];
    if (!block) return 0;
    std::memcpy(block, s->data, static_cast<size_t>(s->length));
    m_memoryBlocks[static_cast<size_t>(i)] = block;
    h.lpData = reinterpret_cast<LPSTR>(block);
    h.dwBufferLength = static_cast<DWORD>(s->length);
    h.dwFlags = WHDR_DONE;
    if (!m_hWaveOut || waveOutPrepareHeader(m_hWaveOut, &h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      // A buffer that cannot go to the device means the play would never end: say so.
      delete[] block;
      m_memoryBlocks[static_cast<size_t>(i)] = nullptr;
      // A cleared header has no WHDR_PREPARED flag, so later clean-up passes over it.
      h = WAVEHDR{};
      return 0;
    }
    h.dwFlags |= WHDR_DONE;
  }
  return 1;
}

// Each tick queues at most one header, so three segments are queued by the third tick, long before
// a normal segment has played. Every 20th tick, about 40 ms, also posts progress.
void C_WavPlayer::OnTimer() {
  const int next = m_nNextHeader.load();
  if (next < m_nHeaderCount.load() && next < static_cast<int>(m_headers.size())) {
    // The index moves on before the write, so a header that the device refuses is not tried again.
    m_nNextHeader = next + 1;
    if (waveOutWrite(m_hWaveOut, &m_headers[static_cast<size_t>(next)], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return;
  }
  if (++m_nTickCount < kPlayerProgressTicks) return;
  m_nTickCount = 0;
  const int64_t span = static_cast<int64_t>(m_nEndSample) - m_nStartSample + 1;
  if (span <= 0) return;
  const int position = GetPlayPosition();
  // For range 1000..1999 the span is 1000, and position 1500 gives 50 percent. A failed position
  // query returns 0, which would be negative here and is raised to 0 below.
  int percent = static_cast<int>(std::trunc((position - m_nStartSample) * 100.0 / static_cast<double>(span)));
  if (percent <= 0) percent = 0;
  Post(m_pNotifyWnd, LMT_MSG_PLAY_PROGRESS, static_cast<WPARAM>(percent), position);
}

void C_WavPlayer::OnWaveDone() {
  // The device returns buffers in the order they were queued, so the count identifies the segment:
  // with three headers, counts 1 and 2 post the levels of segments 0 and 1, and count 3 posts the
  // end.
  const int done = ++m_nDoneCount;
  if (!m_bPlaying.load()) return;
  if (done < m_nHeaderCount.load()) {
    const size_t i = static_cast<size_t>(done - 1);
    if (i < m_segments.size() && m_segments[i]->data)
      Post(m_pPinWnd, LMT_MSG_PIN_LEVEL, static_cast<WPARAM>(m_segments[i]->pin), m_segments[i]->level);
  } else {
    Post(m_pPinWnd, LMT_MSG_PIN_END, 0, 0);
    Post(m_pNotifyWnd, LMT_MSG_PLAY_FINISHED, 0, 0);
  }
}

int C_WavPlayer::GetPlayPosition() {
  const int bps = BytesPerSample();
  if (!m_hWaveOut || bps <= 0) return 0;
  MMTIME t{};
  t.wType = TIME_BYTES;
  if (waveOutGetPosition(m_hWaveOut, &t, sizeof t) != MMSYSERR_NOERROR) return 0;
  // The device counts bytes from the start of the play, so the range start is added: 3000 bytes at
  // 2 bytes per sample from start 1000 give 2500.
  return static_cast<int>(t.u.cb / static_cast<DWORD>(bps)) + m_nStartSample;
}

int C_WavPlayer::GetPinLevelAt(int pin, int position) {
  if (!m_pSource) return 0;
  I_PCMEventList* events = m_pSource->GetEventList();
  const int count = events ? events->GetCount() : 0;
  if (count < 0) return 0;
  const int steps = GetMaxPinSteps();
  // Searching backwards finds the latest event at or before the position, given events in
  // ascending order. A pin without such an event gets 0.
  for (int i = count - 1; i >= 0; --i) {
    const tagPCMEvent* e = events->GetAt(i);
    int p = 0;
    if (e && PinEventOf(*e, &p) && p == pin && e->position <= position)
      return PinEventValueToLevel(e->code, e->value, steps);
  }
  return 0;
}

int C_WavPlayer::GetStartLevel(int pin) {
  if (!IsPinConfigured(pin)) return 0;
  // A play from the middle takes the level left by earlier events, including one exactly at the
  // start, which BuildSegments does not turn into a segment.
  if (m_nStartSample > 0) return GetPinLevelAt(pin, m_nStartSample);
  return GetPinDefaultLevel(pin);
}

int C_WavPlayer::GetEndLevel(int pin) {
  if (!IsPinConfigured(pin)) return 0;
  // A play that stopped before the sound's end leaves the level of the last event passed; one that
  // reached the end shows the pin's resting level.
  if (m_nEndSample < m_nSampleCount - 1) return GetPinLevelAt(pin, m_nEndSample);
  return GetPinDefaultLevel(pin);
}

// Does not ask whether the device still holds the blocks, so call it only after the headers are
// unprepared, as Close does. The segments go as well, so Prepare must run again before the next
// play.
int C_WavPlayer::ReleaseBuffers() {
  for (uint8_t*& b : m_memoryBlocks) {
    delete[] b;
    b = nullptr;
  }
  DeleteSegments();
  m_headers.clear();
  m_memoryBlocks.clear();
  return 1;
}

void C_WavPlayer::ReleaseSource() {
  if (m_pSource) m_pSource->Release();
}
