// C_SvPropertyGridProperty: a grid property that fires change events (0 after a value update, 1
// when its in-place editor goes away) and hands its value to an optional binder on ApplyValue.
#pragma once

#include "idewrap/event_sender_imp.h"
#include "platform/fw/prop_grid.h"

class I_PropertyValueBinder {
 public:
  virtual ~I_PropertyValueBinder() = default;
  virtual void SetValue(COleVariant value) = 0;
};

class C_SvPropertyGridProperty : public CMFCPropertyGridProperty, public I_EventSender {
 public:
  C_SvPropertyGridProperty(const CString& name, const COleVariant& value, LPCSTR description = nullptr)
      : CMFCPropertyGridProperty(name, value, description) {}
  // A group of bound properties.
  explicit C_SvPropertyGridProperty(const CString& group) : CMFCPropertyGridProperty(group) {}
  ~C_SvPropertyGridProperty() override;

  // Deletes the binder held so far and keeps this one (owned); 1.
  virtual int SetBinder(I_PropertyValueBinder* binder);
  // Applies the bound sub-properties, then gives a copy of the value to the binder: 1, or 0 without one.
  virtual int ApplyValue();

  BOOL OnUpdateValue() override;
  void OnDestroyWindow() override;

  // Passed on to the bound sub-properties first.
  int AddListener(int event, I_EventListener* listener) override;
  int RemoveListeners(int event) override;
  int Fire(int event, intptr_t first, intptr_t second) override { return m_events.Fire(event, first, second); }
  const C_EventSenderImp& Events() const { return m_events; }

 private:
  template <typename F>
  void ForBoundSubItems(F f);

  C_EventSenderImp m_events;
  CString m_text;
  I_PropertyValueBinder* m_binder = nullptr;
};
