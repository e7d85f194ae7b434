# Build option pages and the project check list (dialogs of the framework).
list(APPEND PROJECT_SOURCES
  build_option_templates.cpp
  color_static_st.cpp
  ide_base_tab_dlg.cpp
  build_option_pages.cpp
  build_option_dlg_mgr.cpp
)
list(APPEND PROJECT_DEPENDS platform_fw base_ui)
