// Action events (main and sub index at a point of a sound) and silence regions.
#pragma once

#include <cstddef>

#include "base/cu_list.h"
#include "base/cu_string.h"
#include "platform/core/wintypes.h"

// An event keeps either a time or a sample position, and its unit field says which one is real;
// the other is worked out from the sample rate on every read. Setting one of the two switches the
// unit, so the last setter called decides what a later rate change leaves alone. Silence regions
// carry a plain start and length with no unit or rate. Both classes take their id from the list
// item base.
class I_ActionEvent {
 public:
  virtual int GetId() const = 0;
  virtual int GetMainIndex() const = 0;
  virtual void SetId(int id) = 0;
  virtual DWORD GetTime() const = 0;
  virtual void SetTime(DWORD ms) = 0;
  virtual const char* GetName() const = 0;
  virtual void SetName(const char* name) = 0;
  virtual int GetSubIndex() const = 0;
  virtual void SetSubIndex(int sub) = 0;
  virtual DWORD GetPosition() const = 0;
  virtual void SetPosition(DWORD position) = 0;
  virtual DWORD GetSampleRate() const = 0;
  virtual void SetSampleRate(DWORD rate) = 0;
  virtual DWORD GetTag() const = 0;
  virtual void SetTag(DWORD tag) = 0;
  virtual ~I_ActionEvent() = default;
};

// The start can only be read through this interface; moving a region needs the concrete class.
class I_ActionSilenceRegion {
 public:
  virtual int GetId() const = 0;
  virtual void SetId(int id) = 0;
  virtual DWORD GetStart() const = 0;
  virtual void SetLength(DWORD length) = 0;
  virtual DWORD GetLength() const = 0;
  virtual void SetTag(DWORD tag) = 0;
  virtual DWORD GetTag() const = 0;
  virtual ~I_ActionSilenceRegion() = default;
};

// Units an event keeps: the other one is derived with the sample rate.
constexpr DWORD ACTION_UNIT_TIME = 0;
constexpr DWORD ACTION_UNIT_SAMPLES = 1;

// The time and position setters leave the other unit's field stale, which is harmless because the
// getters never read the stale one.
class C_ActionEvent : public I_ActionEvent, public C_CUItem {
 public:
  // A new event reads as sample position 0 until SetTime or SetPosition is called.
  C_ActionEvent(int mainIndex, int subIndex, const char* name, DWORD rate)
      : m_mainIndex(mainIndex), m_name(name), m_subIndex(subIndex), m_rate(rate) {}
  // Copies every field but the list id.
  C_ActionEvent(const C_ActionEvent& other);
  C_ActionEvent& operator=(const C_ActionEvent&) = delete;

  int GetId() const override { return m_nID; }
  int GetMainIndex() const override { return m_mainIndex; }
  // Editing an event rewrites its index in place.
  void SetMainIndex(int mainIndex) { m_mainIndex = mainIndex; }
  void SetId(int id) override { m_nID = id; }
  // The division truncates: position 1000 at rate 44100 gives 22 ms, and an event set to 22 ms
  // reads back as position 970.
  DWORD GetTime() const override;
  void SetTime(DWORD ms) override;
  const char* GetName() const override { return m_name.GetString(); }
  void SetName(const char* name) override { m_name.Assign(name); }
  int GetSubIndex() const override { return m_subIndex; }
  void SetSubIndex(int sub) override { m_subIndex = sub; }
  DWORD GetPosition() const override;
  void SetPosition(DWORD position) override;
  DWORD GetSampleRate() const override { return m_rate; }
  // Moves only the derived unit: an event kept at 1000 ms goes from position 8000 to 16000 when
  // the rate changes from 8000 to 16000.
  void SetSampleRate(DWORD rate) override { m_rate = rate; }
  DWORD GetTag() const override { return m_tag; }
  void SetTag(DWORD tag) override { m_tag = tag; }

  DWORD GetUnit() const { return m_unit; }

 private:
  int m_mainIndex;
  DWORD m_time = 0;
  DWORD m_position = 0;
  C_CUString m_name;
  int m_subIndex;
  DWORD m_rate;
  DWORD m_tag = 0;
  DWORD m_unit = ACTION_UNIT_SAMPLES;
};

// Start and length are stored as given, with no check for a zero length or for overlap.
class C_ActionSilenceRegion : public I_ActionSilenceRegion, public C_CUItem {
 public:
  C_ActionSilenceRegion(DWORD start, DWORD length) : m_start(start), m_length(length) {}

  int GetId() const override { return m_nID; }
  void SetId(int id) override { m_nID = id; }
  DWORD GetStart() const override { return m_start; }
  // Dragging a region moves its start in place.
  void SetStart(DWORD start) { m_start = start; }
  void SetLength(DWORD length) override { m_length = length; }
  DWORD GetLength() const override { return m_length; }
  void SetTag(DWORD tag) override { m_tag = tag; }
  DWORD GetTag() const override { return m_tag; }

 private:
  DWORD m_start;
  DWORD m_length;
  DWORD m_tag = 0;
};

// Lists of the manager: they never delete what they hold.
typedef C_CUList<C_ActionEvent, I_ActionEvent, 0> C_ActionEventList;
typedef C_CUList<C_ActionSilenceRegion, I_ActionSilenceRegion, 0> C_ActionSilenceRegionList;
