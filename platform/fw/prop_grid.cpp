// Property grid classes: each framework row rides on a window-layer row that forwards the editing hooks back to it.
#include "platform/fw/prop_grid.h"

#include <cstdio>

// Pairs framework property objects with window-layer rows, and wraps the window-layer grid in a
// CWnd. Calls on a property go down to its row, while editing hooks travel up from the row to the
// property's virtual functions, so derived classes can override them. The pair is linked by m_row
// and owner, and whichever half is destroyed first cuts the links so that nothing is deleted
// twice. A change in the grid comes back through a callback, which finds the property for the row
// and sends the registered message to the owner window.
UINT AFX_WM_PROPERTY_CHANGED = ui::property_changed_message();

// Any other kind, a default-constructed variant included, gives an empty text. variant_of relies
// on the exact spelling "True" when it reads a choice back.
std::string COleVariant::ToText() const {
  switch (vt) {
    case VT_BSTR: return m_str;
    case VT_I4: return std::to_string(lVal);
    case VT_BOOL: return boolVal ? "True" : "False";
    default: return std::string();
  }
}

// ---- the window-layer row ------------------------------------------------------------------------
// Placed in a grid or under another row, the row owns its framework object and deletes it.
class CMFCPropertyGridProperty::Row : public ui::GridProperty {
 public:
  using ui::GridProperty::GridProperty;
  // Both links are cut before the delete. The property's destructor then finds m_row null and
  // returns, instead of deleting this row again.
  ~Row() override {
    if (CMFCPropertyGridProperty* o = owner) {
      owner = nullptr;
      o->m_row = nullptr;
      delete o;
    }
  }
  // Being placed decides who deletes whom: the property's destructor deletes its row only while
  // this is false.
  bool placed() const { return GetGrid() != nullptr || GetParent() != nullptr; }

  // Sends a new text through the property's virtual SetValue as a variant. On an Int row "42"
  // becomes the number 42, and the base SetValue turns it back to "42" for ui::GridProperty. While
  // in_set is true, a nested call from an override goes straight to the window layer, which stops
  // the recursion.
  void SetValue(const std::string& value) override {
    if (owner && !in_set) {
      in_set = true;
      owner->SetValue(variant_of(value));
      in_set = false;
    } else {
      ui::GridProperty::SetValue(value);
    }
  }
  // Without an owner, as after the property was deleted under a placed row, the plain window-layer
  // behaviour applies. The other hooks follow the same pattern.
  void OnSelectCombo() override {
    if (owner) owner->OnSelectCombo();
    else ui::GridProperty::OnSelectCombo();
  }
  bool OnUpdateValue() override { return owner ? owner->OnUpdateValue() != FALSE : ui::GridProperty::OnUpdateValue(); }
  void OnDestroyWindow() override {
    if (owner) owner->OnDestroyWindow();
    else ui::GridProperty::OnDestroyWindow();
  }
  // The click point is passed as null, so overrides of the property's OnEdit must not rely on it.
  bool OnEdit() override { return owner ? owner->OnEdit(nullptr) != FALSE : ui::GridProperty::OnEdit(); }

  // The value text as a variant of the row's kind.
  COleVariant variant_of(const std::string& text) const {
    // Only the exact text "True" reads as true. Numbers are read in base 10 up to the first
    // character that does not fit: "12abc" gives 12 and "abc" gives 0.
    switch (GetKind()) {
      case Kind::Bool: return COleVariant(text == "True");
      case Kind::Int: return COleVariant(std::strtol(text.c_str(), nullptr, 10));
      default: return COleVariant(text);
    }
  }

  // Null once the property object is gone; the hooks above test it before forwarding.
  CMFCPropertyGridProperty* owner = nullptr;
  bool in_set = false;
};

// ---- rows -------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMFCPropertyGridProperty, CObject)

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& strGroupName, DWORD_PTR dwData, BOOL bIsValueList)
    : m_row(new Row(std::string(static_cast<LPCSTR>(strGroupName)), dwData, bIsValueList != FALSE)) {
  // Until this link is set, the row acts as a plain window-layer row.
  m_row->owner = this;
}

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& strName, const COleVariant& varValue,
                                                   LPCSTR lpszDescr, DWORD_PTR dwData, LPCSTR, LPCSTR, LPCSTR)
    : m_row(nullptr) {
  std::string name(static_cast<LPCSTR>(strName));
  std::string descr(lpszDescr ? lpszDescr : "");
  // The type of the value argument picks the row constructor. Kinds other than choice and number
  // go in as text, so an empty variant becomes an empty text.
  switch (varValue.vt) {
    case VT_BOOL: m_row = new Row(name, varValue.boolVal, descr, dwData); break;
    case VT_I4: m_row = new Row(name, varValue.lVal, descr, dwData); break;
    default: m_row = new Row(name, varValue.ToText(), descr, dwData); break;
  }
  m_row->owner = this;
}

CMFCPropertyGridProperty::~CMFCPropertyGridProperty() {
  Row* row = m_row;
  if (!row) return;  // the row is deleting us
  m_row = nullptr;
  // Cleared before the delete, or ~Row would delete this object a second time.
  row->owner = nullptr;
  if (!row->placed()) delete row;  // a placed row stays with its grid, answering with the plain hooks
}

// Gives null for a null row, for a row that is not a Row, and for one whose property was already
// deleted.
CMFCPropertyGridProperty* CMFCPropertyGridProperty::FromRow(ui::GridProperty* row) {
  auto* r = dynamic_cast<Row*>(row);
  return r ? r->owner : nullptr;
}

ui::GridProperty* CMFCPropertyGridProperty::GetRow() const { return m_row; }

LPCSTR CMFCPropertyGridProperty::GetName() const { return m_row->GetName().c_str(); }
LPCSTR CMFCPropertyGridProperty::GetDescription() const { return m_row->GetDescription().c_str(); }
DWORD_PTR CMFCPropertyGridProperty::GetData() const { return m_row->GetData(); }
void CMFCPropertyGridProperty::SetData(DWORD_PTR d) { m_row->SetData(d); }

// Converts the row's texts into the cached variants, because GetValue returns a reference and
// needs an object that outlives the call.
void CMFCPropertyGridProperty::refresh_value() const {
  m_value = m_row->variant_of(m_row->GetValue());
  m_original = m_row->variant_of(m_row->GetOriginalValue());
}

// The next GetValue on the same property overwrites the referenced variant, so copy it to compare
// an old value with a new one.
const COleVariant& CMFCPropertyGridProperty::GetValue() const {
  refresh_value();
  return m_value;
}

// The qualified call goes past Row::SetValue, which would otherwise send the value through this
// virtual function again.
void CMFCPropertyGridProperty::SetValue(const COleVariant& v) {
  // A value of another kind is shown as its text; a choice keeps "True"/"False".
  m_row->ui::GridProperty::SetValue(v.ToText());
}

void CMFCPropertyGridProperty::ResetOriginalValue() { m_row->ResetOriginalValue(); }
BOOL CMFCPropertyGridProperty::IsModified() const { return m_row->IsModified(); }

BOOL CMFCPropertyGridProperty::AddOption(LPCSTR lpszOption, BOOL bInsertUnique) {
  return lpszOption && m_row->AddOption(lpszOption, bInsertUnique != FALSE);
}
int CMFCPropertyGridProperty::GetOptionCount() const { return m_row->GetOptionCount(); }
// The pointer refers to a copy held in m_option, so it lasts until the next valid GetOption on
// this property. An index out of range gives null.
LPCSTR CMFCPropertyGridProperty::GetOption(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_row->GetOptionCount()) return nullptr;
  m_option = m_row->GetOption(nIndex);
  return m_option.c_str();
}
void CMFCPropertyGridProperty::AllowEdit(BOOL bAllow) { m_row->AllowEdit(bAllow != FALSE); }
BOOL CMFCPropertyGridProperty::IsAllowEdit() const { return m_row->IsAllowEdit(); }

// Returns the state before the call, so a caller can restore it later.
BOOL CMFCPropertyGridProperty::Enable(BOOL bEnable) {
  BOOL was = m_row->IsEnabled();
  m_row->Enable(bEnable != FALSE);
  return was;
}
BOOL CMFCPropertyGridProperty::IsEnabled() const { return m_row->IsEnabled(); }
// Once under this row, the sub-item counts as placed, and deleting its property object no longer
// deletes the row.
BOOL CMFCPropertyGridProperty::AddSubItem(CMFCPropertyGridProperty* pProp) {
  if (!pProp || !pProp->m_row) return FALSE;
  return m_row->AddSubItem(pProp->m_row);
}

BOOL CMFCPropertyGridProperty::RemoveSubItem(CMFCPropertyGridProperty*& pProp, BOOL bDelete) {
  if (!pProp || !pProp->m_row) return FALSE;
  // Taken before the removal, since pProp may point to a deleted object afterwards.
  ui::GridProperty* row = pProp->m_row;
  if (!m_row->RemoveSubItem(row, bDelete != FALSE)) return FALSE;
  // Without bDelete the caller's pointer is left as it was.
  if (bDelete) pProp = nullptr;  // the row took its object with it
  return TRUE;
}

int CMFCPropertyGridProperty::GetSubItemsCount() const { return m_row->GetSubItemsCount(); }
CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int nIndex) const {
  return FromRow(m_row->GetSubItem(nIndex));
}
CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetParent() const { return FromRow(m_row->GetParent()); }
CWnd* CMFCPropertyGridProperty::GetWndInPlace() const { return CWnd::FromHandle(m_row->GetInPlaceWindow()); }
// This and the next three hooks name ui::GridProperty explicitly. A plain virtual call would reach
// Row, which forwards to the property again, and the two would call each other without end.
void CMFCPropertyGridProperty::OnSelectCombo() { m_row->ui::GridProperty::OnSelectCombo(); }
BOOL CMFCPropertyGridProperty::OnUpdateValue() { return m_row->ui::GridProperty::OnUpdateValue(); }
void CMFCPropertyGridProperty::OnDestroyWindow() { m_row->ui::GridProperty::OnDestroyWindow(); }
BOOL CMFCPropertyGridProperty::OnEdit(LPPOINT) { return m_row->ui::GridProperty::OnEdit(); }

// ---- the grid window ----------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMFCPropertyGridCtrl, CWnd)

CMFCPropertyGridCtrl::~CMFCPropertyGridCtrl() {
  // The callback captures this object, so it must be dropped before the object goes while the
  // window may still exist.
  if (ui::PropertyGrid* g = GetModel()) g->on_property_changed = nullptr;
}

BOOL CMFCPropertyGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CWnd::Create(WC_PROPERTYGRID, "", dwStyle, rect, pParentWnd, nID)) return FALSE;
  hook_model();
  return TRUE;
}

// Covers a window that is attached to this object rather than made by Create.
void CMFCPropertyGridCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  hook_model();
}

// May run more than once for a window, from Create and from PreSubclassWindow. The assignment
// replaces the callback, so a change is still reported once.
void CMFCPropertyGridCtrl::hook_model() {
  if (ui::PropertyGrid* g = GetModel())
    g->on_property_changed = [this](ui::GridProperty* row) { OnPropertyChanged(CMFCPropertyGridProperty::FromRow(row)); };
}

// Null without a window. The wrappers below then do nothing, or return -1, 0, FALSE or null, so
// settings made before creation are not remembered.
ui::PropertyGrid* CMFCPropertyGridCtrl::GetModel() const { return m_hWnd ? ui::property_grid(m_hWnd) : nullptr; }

// SendMessage waits for the handler, whose result is ignored. pProp is null when the changed row
// has no framework object. FALSE means there was no owner window to tell.
BOOL CMFCPropertyGridCtrl::OnPropertyChanged(CMFCPropertyGridProperty* pProp) const {
  CWnd* owner = GetOwner();
  if (!owner || !owner->m_hWnd) return FALSE;
  owner->SendMessage(AFX_WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(pProp));
  return TRUE;
}

// Returns -1 when there is no grid window or no usable property; ownership then stays with the
// caller.
int CMFCPropertyGridCtrl::AddProperty(CMFCPropertyGridProperty* pProp, BOOL bRedraw, BOOL bAdjustLayout) {
  ui::PropertyGrid* g = GetModel();
  if (!g || !pProp || !pProp->GetRow()) return -1;
  return g->AddProperty(pProp->GetRow(), bRedraw != FALSE, bAdjustLayout != FALSE);
}

// The caller's pointer is cleared on success only; after a failure it still refers to the
// property.
BOOL CMFCPropertyGridCtrl::DeleteProperty(CMFCPropertyGridProperty*& pProp, BOOL bRedraw, BOOL bAdjustLayout) {
  ui::PropertyGrid* g = GetModel();
  if (!g || !pProp || !pProp->GetRow()) return FALSE;
  ui::GridProperty* row = pProp->GetRow();
  if (!g->DeleteProperty(row, bRedraw != FALSE, bAdjustLayout != FALSE)) return FALSE;
  pProp = nullptr;  // deleted with its row
  return TRUE;
}

int CMFCPropertyGridCtrl::GetPropertyCount() const {
  ui::PropertyGrid* g = GetModel();
  return g ? g->GetPropertyCount() : 0;
}
CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetProperty(int nIndex) const {
  ui::PropertyGrid* g = GetModel();
  return g ? CMFCPropertyGridProperty::FromRow(g->GetProperty(nIndex)) : nullptr;
}
// A match on a row without a framework object also comes back as null, just like no match.
CMFCPropertyGridProperty* CMFCPropertyGridCtrl::FindItemByData(DWORD_PTR dwData, BOOL bSearchSubItems) const {
  ui::PropertyGrid* g = GetModel();
  return g ? CMFCPropertyGridProperty::FromRow(g->FindItemByData(dwData, bSearchSubItems != FALSE)) : nullptr;
}
void CMFCPropertyGridCtrl::EnableHeaderCtrl(BOOL bEnable, LPCSTR left, LPCSTR right) {
  // Null captions become empty texts.
  if (ui::PropertyGrid* g = GetModel()) g->EnableHeaderCtrl(bEnable != FALSE, left ? left : "", right ? right : "");
}
void CMFCPropertyGridCtrl::EnableDescriptionArea(BOOL bEnable) {
  if (ui::PropertyGrid* g = GetModel()) g->EnableDescriptionArea(bEnable != FALSE);
}
void CMFCPropertyGridCtrl::SetDescriptionRows(int n) {
  if (ui::PropertyGrid* g = GetModel()) g->SetDescriptionRows(n);
}
void CMFCPropertyGridCtrl::SetVSDotNetLook(BOOL bSet) {
  if (ui::PropertyGrid* g = GetModel()) g->SetVSDotNetLook(bSet != FALSE);
}
BOOL CMFCPropertyGridCtrl::IsVSDotNetLook() const {
  ui::PropertyGrid* g = GetModel();
  return g && g->IsVSDotNetLook();
}
void CMFCPropertyGridCtrl::MarkModifiedProperties(BOOL bMark, BOOL bRedraw) {
  if (ui::PropertyGrid* g = GetModel()) g->MarkModifiedProperties(bMark != FALSE, bRedraw != FALSE);
}
BOOL CMFCPropertyGridCtrl::IsMarkModifiedProperties() const {
  ui::PropertyGrid* g = GetModel();
  return g && g->IsMarkModifiedProperties();
}
void CMFCPropertyGridCtrl::SetAlphabeticMode(BOOL bSet) {
  if (ui::PropertyGrid* g = GetModel()) g->SetAlphabeticMode(bSet != FALSE);
}
void CMFCPropertyGridCtrl::SetLeftColumnWidth(int cx) {
  if (ui::PropertyGrid* g = GetModel()) g->SetLeftColumnWidth(cx);
}
// A null property is refused here, so EndEditItem is the call for leaving the editor.
BOOL CMFCPropertyGridCtrl::EditItem(CMFCPropertyGridProperty* pProp) {
  ui::PropertyGrid* g = GetModel();
  return g && pProp && g->EditItem(pProp->GetRow());
}
BOOL CMFCPropertyGridCtrl::EndEditItem(BOOL bUpdateData) {
  ui::PropertyGrid* g = GetModel();
  return g && g->EndEditItem(bUpdateData != FALSE);
}
