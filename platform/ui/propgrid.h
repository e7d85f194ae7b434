// The property grid: groups and properties with values, drop-down options, typing allowed or not, enable, descriptions, sub-items, in-place editing and change notes to the owner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

#define WC_PROPERTYGRID "MfcPropertyGrid"
// The registered message the grid sends its owner after the user changed a value:
// wParam = the grid's control id, lParam = the GridProperty changed.
#define PROPERTY_CHANGED_MESSAGE_NAME "AFX_WM_PROPERTY_CHANGED"

namespace ui {

class PropertyGrid;

// One row of the grid: a group (a caption over its sub-items) or a property with a value. A
// property may hold sub-items too. The grid owns the properties added to it, and a property its
// sub-items. The virtual operations are the hooks a framework class overrides.
class GridProperty {
 public:
  enum class Kind { Text, Bool, Int };

  // A group.
  explicit GridProperty(const std::string& group_name, DWORD_PTR data = 0, bool is_value_list = false);
  // A property with a text, a true/false choice or a whole number.
  GridProperty(const std::string& name, const std::string& value, const std::string& description = "",
               DWORD_PTR data = 0);
  GridProperty(const std::string& name, const char* value, const std::string& description = "", DWORD_PTR data = 0);
  GridProperty(const std::string& name, bool value, const std::string& description = "", DWORD_PTR data = 0);
  GridProperty(const std::string& name, long value, const std::string& description = "", DWORD_PTR data = 0);
  virtual ~GridProperty();
  GridProperty(const GridProperty&) = delete;
  GridProperty& operator=(const GridProperty&) = delete;

  bool IsGroup() const { return group_; }
  Kind GetKind() const { return kind_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }
  void SetDescription(const std::string& d) { description_ = d; }
  DWORD_PTR GetData() const { return data_; }
  void SetData(DWORD_PTR d) { data_ = d; }

  // The value as shown. Programmatic changes send no change note.
  const std::string& GetValue() const { return value_; }
  virtual void SetValue(const std::string& value);
  bool GetBool() const { return value_ == "True"; }
  long GetInt() const;
  const std::string& GetOriginalValue() const { return original_; }
  void SetOriginalValue(const std::string& v) { original_ = v; }
  void ResetOriginalValue();
  bool IsModified() const { return value_ != original_; }

  // Options offered in the value's drop-down.
  bool AddOption(const std::string& option, bool insert_unique = true);
  int GetOptionCount() const { return static_cast<int>(options_.size()); }
  std::string GetOption(int i) const;
  // Whether typing in the value is allowed (otherwise only the options can be chosen).
  void AllowEdit(bool allow = true) { allow_edit_ = allow; }
  bool IsAllowEdit() const { return allow_edit_; }

  void Enable(bool enable = true);
  bool IsEnabled() const { return enabled_; }
  bool IsVisible() const { return visible_; }
  bool Expand(bool expand = true);
  bool IsExpanded() const { return expanded_; }

  bool AddSubItem(GridProperty* sub);  // takes ownership; false for null or a property already placed
  bool RemoveSubItem(GridProperty*& sub, bool destroy = true);
  int GetSubItemsCount() const { return static_cast<int>(subs_.size()); }
  GridProperty* GetSubItem(int i) const;
  GridProperty* GetParent() const { return parent_; }
  PropertyGrid* GetGrid() const { return grid_; }
  // The in-place editor while editing (an edit or a combo box), null otherwise.
  HWND GetInPlaceWindow() const;
  // The option chosen in the drop-down the last time (OnSelectCombo reads it).
  int GetSelectedOption() const { return selected_option_; }

  // Hooks. OnSelectCombo: the user chose an option; the base takes its text as the value through
  // OnUpdateValue. OnUpdateValue: the editor's text becomes the value; when it changed, the grid
  // tells its owner. OnDestroyWindow: the editor is going away.
  virtual void OnSelectCombo();
  virtual bool OnUpdateValue();
  virtual void OnDestroyWindow() {}
  virtual bool OnEdit() { return true; }
  // The text the in-place editor holds now (what OnUpdateValue reads).
  std::string GetEditorText() const;
  void SetEditorText(const std::string& t);

 private:
  friend class PropertyGrid;
  void attach(PropertyGrid* g);

  bool group_ = false;
  bool value_list_ = false;
  Kind kind_ = Kind::Text;
  std::string name_, value_, original_, description_;
  DWORD_PTR data_ = 0;
  std::vector<std::string> options_;
  bool allow_edit_ = true;
  bool enabled_ = true;
  bool visible_ = true;
  bool expanded_ = true;
  std::vector<std::unique_ptr<GridProperty>> subs_;
  GridProperty* parent_ = nullptr;
  PropertyGrid* grid_ = nullptr;
  int selected_option_ = -1;
  std::string editor_text_;
};

// The grid window's model (window class WC_PROPERTYGRID). Get it with property_grid(hwnd).
class PropertyGrid {
 public:
  explicit PropertyGrid(HWND hwnd);
  ~PropertyGrid();
  HWND GetSafeHwnd() const { return hwnd_; }

  int AddProperty(GridProperty* prop, bool redraw = true, bool adjust_layout = true);  // takes ownership
  bool DeleteProperty(GridProperty*& prop, bool redraw = true, bool adjust_layout = true);
  void RemoveAll();
  int GetPropertyCount() const { return static_cast<int>(props_.size()); }
  GridProperty* GetProperty(int i) const;
  GridProperty* FindItemByData(DWORD_PTR data, bool search_sub = true) const;
  GridProperty* GetCurSel() const { return selected_; }
  void SetCurSel(GridProperty* prop, bool redraw = true);
  void EnsureVisible(GridProperty* prop, bool expand_parents = false);

  // Appearance settings the callers set; they change the layout where they should.
  void EnableHeaderCtrl(bool enable = true, const std::string& left = "Property", const std::string& right = "Value");
  bool IsHeaderCtrl() const { return header_; }
  void EnableDescriptionArea(bool enable = true);
  bool IsDescriptionArea() const { return description_area_; }
  void SetDescriptionRows(int rows);
  int GetDescriptionRows() const { return description_rows_; }
  void SetVSDotNetLook(bool on = true) { dotnet_look_ = on; }
  bool IsVSDotNetLook() const { return dotnet_look_; }
  void MarkModifiedProperties(bool mark = true, bool redraw = true);
  bool IsMarkModifiedProperties() const { return mark_modified_; }
  void SetAlphabeticMode(bool alphabetic = true);
  bool IsAlphabeticMode() const { return alphabetic_; }
  void SetLeftColumnWidth(int cx);
  int GetLeftColumnWidth() const;
  // Where a row's name starts: past the expander column of its level.
  int GetNameIndent(const GridProperty* prop) const;
  // The name column's width that shows every visible row's name whole in the grid's font, with a
  // small gap before the divider.
  int GetNameColumnFit() const;
  void AdjustLayout();
  void RedrawWindow();

  // In-place editing of the selected property's value (as a click in the value does).
  bool EditItem(GridProperty* prop);
  bool EndEditItem(bool update_value = true);
  HWND GetInPlaceWindow() const { return editor_; }
  GridProperty* GetEditingProperty() const { return editing_; }
  // Gives a row a value as a person does in its in-place editor: picks the option of that text
  // (case ignored) from the drop-down, or types the text where typing is allowed, and commits.
  // False when the row cannot be edited or does not hold the text afterwards.
  bool ChooseValue(GridProperty* prop, const std::string& text);

  // Rows as laid out now (visible properties in display order) and their rectangles.
  std::vector<GridProperty*> VisibleRows() const;
  bool GetRowRect(GridProperty* prop, RECT* name, RECT* value) const;
  GridProperty* HitTest(POINT client, bool* on_value = nullptr, bool* on_expander = nullptr) const;
  // The text of the description area: the selected property's name, then its description.
  std::string GetDescriptionText() const;

  // Sends the change note to the owner (the registered message); a framework class may take
  // it over.
  std::function<void(GridProperty*)> on_property_changed;
  void OnPropertyChanged(GridProperty* prop);

  LRESULT Proc(UINT m, WPARAM w, LPARAM l);

 private:
  friend class GridProperty;
  void forget(GridProperty* p);  // a property is being destroyed
  void end_editor_window();
  RECT rows_area() const;
  void place_bar(int count, int per, const RECT& area);
  int row_height() const { return 18; }
  void paint();

  HWND hwnd_;
  std::vector<std::unique_ptr<GridProperty>> props_;
  GridProperty* selected_ = nullptr;
  GridProperty* editing_ = nullptr;
  HWND editor_ = nullptr;
  bool editor_is_combo_ = false;
  bool ending_ = false;
  bool header_ = true;
  std::string header_left_ = "Property", header_right_ = "Value";
  bool description_area_ = true;
  int description_rows_ = 3;
  bool dotnet_look_ = false;
  bool mark_modified_ = true;
  bool alphabetic_ = false;
  int left_width_ = -1;
  int top_ = 0;
  HWND bar_ = nullptr;  // the scroll-bar control beside the rows
  bool bar_shown_ = false;
};

// The model of a grid window (null for any other window).
PropertyGrid* property_grid(HWND hwnd);
// The registered message of change notes.
UINT property_changed_message();

// Geometry (pixels): header 20 high, rows 18, sub-items 16 further in, the description area
// 16 a row plus 6; the name column takes half the width until set.
constexpr int PG_HEADER_HEIGHT = 20;
constexpr int PG_ROW_HEIGHT = 18;
constexpr int PG_INDENT = 16;

}  // namespace ui
