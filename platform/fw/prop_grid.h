// The property grid as framework classes: COleVariant values, CMFCPropertyGridProperty rows and the CMFCPropertyGridCtrl window.
#pragma once

#include <memory>
#include <string>

#include "platform/fw/wnd.h"
#include "platform/ui/propgrid.h"

#ifndef VT_EMPTY
constexpr unsigned short VT_EMPTY = 0;
constexpr unsigned short VT_I4 = 3;
constexpr unsigned short VT_BSTR = 8;
constexpr unsigned short VT_BOOL = 11;
#endif

// A grid value: a text, a whole number or a true/false choice.
class COleVariant {
 public:
  COleVariant() = default;
  COleVariant(LPCSTR s) : vt(VT_BSTR), m_str(s ? s : "") {}
  COleVariant(const CString& s) : vt(VT_BSTR), m_str(static_cast<LPCSTR>(s)) {}
  COleVariant(const std::string& s) : vt(VT_BSTR), m_str(s) {}
  COleVariant(long v) : vt(VT_I4), lVal(v) {}
  COleVariant(int v) : vt(VT_I4), lVal(v) {}
  // The framework's form of a true/false value (VARIANT_BOOL with VT_BOOL).
  COleVariant(bool b) : vt(VT_BOOL), boolVal(b) {}
  COleVariant(short b, unsigned short type) : vt(type) {
    if (type == VT_BOOL) boolVal = b != 0;
    else lVal = b;
  }

  unsigned short vt = VT_EMPTY;
  long lVal = 0;
  bool boolVal = false;

  // The value as the grid shows it ("True"/"False" for choices).
  std::string ToText() const;
  CString GetString() const { return CString(ToText().c_str()); }
  bool operator==(const COleVariant& o) const { return vt == o.vt && ToText() == o.ToText(); }

 private:
  std::string m_str;
};

class CMFCPropertyGridCtrl;

// A row of the grid: a group or a property. The grid owns the rows added to it (and a row its
// sub-items); deleting the grid, or DeleteProperty, deletes the objects.
class CMFCPropertyGridProperty : public CObject {
  DECLARE_DYNAMIC(CMFCPropertyGridProperty)
 public:
  // A group.
  explicit CMFCPropertyGridProperty(const CString& strGroupName, DWORD_PTR dwData = 0, BOOL bIsValueList = FALSE);
  // A property (edit mask, template and valid characters are accepted and not used).
  CMFCPropertyGridProperty(const CString& strName, const COleVariant& varValue, LPCSTR lpszDescr = nullptr,
                           DWORD_PTR dwData = 0, LPCSTR lpszEditMask = nullptr, LPCSTR lpszEditTemplate = nullptr,
                           LPCSTR lpszValidChars = nullptr);
  ~CMFCPropertyGridProperty() override;
  CMFCPropertyGridProperty(const CMFCPropertyGridProperty&) = delete;
  CMFCPropertyGridProperty& operator=(const CMFCPropertyGridProperty&) = delete;

  // The framework object of a window-layer row (null when it has none).
  static CMFCPropertyGridProperty* FromRow(ui::GridProperty* row);
  ui::GridProperty* GetRow() const;

  LPCSTR GetName() const;
  LPCSTR GetDescription() const;
  DWORD_PTR GetData() const;
  void SetData(DWORD_PTR dwData);

  // The value keeps the kind given at construction (a text stays a text).
  const COleVariant& GetValue() const;
  virtual void SetValue(const COleVariant& varValue);
  void ResetOriginalValue();
  BOOL IsModified() const;

  BOOL AddOption(LPCSTR lpszOption, BOOL bInsertUnique = TRUE);
  int GetOptionCount() const;
  LPCSTR GetOption(int nIndex) const;
  void AllowEdit(BOOL bAllow = TRUE);
  BOOL IsAllowEdit() const;

  BOOL Enable(BOOL bEnable = TRUE);
  BOOL IsEnabled() const;

  BOOL AddSubItem(CMFCPropertyGridProperty* pProp);
  BOOL RemoveSubItem(CMFCPropertyGridProperty*& pProp, BOOL bDelete = TRUE);
  int GetSubItemsCount() const;
  CMFCPropertyGridProperty* GetSubItem(int nIndex) const;
  CMFCPropertyGridProperty* GetParent() const;
  CWnd* GetWndInPlace() const;

  // Hooks of the in-place editing. OnSelectCombo: an option was chosen (the base makes its text
  // the value through OnUpdateValue). OnUpdateValue: the editor's text becomes the value and the
  // grid tells its owner when it changed. OnDestroyWindow: the editor is going away.
  virtual void OnSelectCombo();
  virtual BOOL OnUpdateValue();
  virtual void OnDestroyWindow();
  virtual BOOL OnEdit(LPPOINT lptClick);

 private:
  class Row;
  friend class Row;
  void refresh_value() const;
  Row* m_row;  // owned by this object until the row is placed in a grid or under a row
  mutable COleVariant m_value, m_original;
  mutable std::string m_option;
};

// The grid window (class "MfcPropertyGrid"). Change notes reach the owner as the registered
// message AFX_WM_PROPERTY_CHANGED, wParam the control id and lParam the changed row.
class CMFCPropertyGridCtrl : public CWnd {
  DECLARE_DYNAMIC(CMFCPropertyGridCtrl)
 public:
  CMFCPropertyGridCtrl() = default;
  ~CMFCPropertyGridCtrl() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The window layer's model of the grid (null before the window exists).
  ui::PropertyGrid* GetModel() const;

  int AddProperty(CMFCPropertyGridProperty* pProp, BOOL bRedraw = TRUE, BOOL bAdjustLayout = TRUE);
  BOOL DeleteProperty(CMFCPropertyGridProperty*& pProp, BOOL bRedraw = TRUE, BOOL bAdjustLayout = TRUE);
  int GetPropertyCount() const;
  CMFCPropertyGridProperty* GetProperty(int nIndex) const;
  CMFCPropertyGridProperty* FindItemByData(DWORD_PTR dwData, BOOL bSearchSubItems = TRUE) const;

  void EnableHeaderCtrl(BOOL bEnable = TRUE, LPCSTR lpszLeftColumn = "Property", LPCSTR lpszRightColumn = "Value");
  void EnableDescriptionArea(BOOL bEnable = TRUE);
  void SetDescriptionRows(int nDescRows);
  void SetVSDotNetLook(BOOL bSet = TRUE);
  BOOL IsVSDotNetLook() const;
  void MarkModifiedProperties(BOOL bMark = TRUE, BOOL bRedraw = TRUE);
  BOOL IsMarkModifiedProperties() const;
  void SetAlphabeticMode(BOOL bSet = TRUE);
  void SetLeftColumnWidth(int cx);
  BOOL EditItem(CMFCPropertyGridProperty* pProp);
  BOOL EndEditItem(BOOL bUpdateData = TRUE);

  // Tells the owner about a change the user made (the registered message).
  virtual BOOL OnPropertyChanged(CMFCPropertyGridProperty* pProp) const;
  void PreSubclassWindow() override;

 private:
  void hook_model();
};

// The number of the registered change message (ON_REGISTERED_MESSAGE reads it when dispatching).
extern UINT AFX_WM_PROPERTY_CHANGED;
