// The bound grid property: change events, listeners shared with its bound sub-properties, binder.
#include "idewrap/bound_property.h"

// Passes a grid property's value and events outward: value updates and the end of the in-place
// editor go to the listeners in m_events, while ApplyValue pushes the value into the owned binder.
// Applying, adding listeners and removing them first recurse through the sub-items of this same
// class, so one call on a group reaches the bound properties nested in it.
C_SvPropertyGridProperty::~C_SvPropertyGridProperty() {
  delete m_binder;
  m_binder = nullptr;
}

template <typename F>
void C_SvPropertyGridProperty::ForBoundSubItems(F f) {
  // Sub-items of another class fail the cast and are skipped.
  for (int i = 0; i < GetSubItemsCount(); ++i)
    if (auto* sub = dynamic_cast<C_SvPropertyGridProperty*>(GetSubItem(i))) f(*sub);
}

int C_SvPropertyGridProperty::SetBinder(I_PropertyValueBinder* binder) {
  // Handing in the binder already held must not free it, since the same pointer is stored again
  // below.
  if (binder != m_binder) delete m_binder;
  m_binder = binder;
  return 1;
}

int C_SvPropertyGridProperty::ApplyValue() {
  ForBoundSubItems([](C_SvPropertyGridProperty& sub) { sub.ApplyValue(); });
  if (!m_binder) return 0;
  COleVariant copy = GetValue();
  m_binder->SetValue(copy);
  return 1;
}

BOOL C_SvPropertyGridProperty::OnUpdateValue() {
  const BOOL result = CMFCPropertyGridProperty::OnUpdateValue();
  m_events.Fire(0, reinterpret_cast<intptr_t>(this), 0);
  return result;
}

void C_SvPropertyGridProperty::OnDestroyWindow() {
  m_events.Fire(1, 0, 0);
  CMFCPropertyGridProperty::OnDestroyWindow();
}

int C_SvPropertyGridProperty::AddListener(int event, I_EventListener* listener) {
  ForBoundSubItems([&](C_SvPropertyGridProperty& sub) { sub.AddListener(event, listener); });
  m_events.AddListener(event, listener);
  return 0;
}

int C_SvPropertyGridProperty::RemoveListeners(int event) {
  ForBoundSubItems([&](C_SvPropertyGridProperty& sub) { sub.RemoveListeners(event); });
  return m_events.RemoveListeners(event);
}
