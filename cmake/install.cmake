# cmake --install: one program folder under the prefix holding the programs, plug-ins, stand-ins and
# the data files they read beside themselves (as the modules expect each other there), launchers for
# the two programs a person starts, a desktop entry and the .wio file type.
include(GNUInstallDirs)
set(TOOLSET_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/sarvek-tools CACHE STRING
  "Program folder under the install prefix")

get_property(_install_targets GLOBAL PROPERTY TOOLSET_INSTALL_TARGETS)
# The sample writers and the template writer are build tools, not part of the installed set.
list(REMOVE_ITEM _install_targets lmt_make_samples svide_make_sample make_silence_mid)
# The window layer and the other per-process facilities every program and module links.
list(APPEND _install_targets toolset_platform)
# The tree tests install the set into a scratch prefix, so it is built before them.
if(TARGET toolset_tree_tests)
  add_dependencies(toolset_tree_tests ${_install_targets} silence_template)
endif()
install(TARGETS ${_install_targets}
  RUNTIME DESTINATION ${TOOLSET_INSTALL_DIR}
  LIBRARY DESTINATION ${TOOLSET_INSTALL_DIR})

get_property(_install_data GLOBAL PROPERTY TOOLSET_INSTALL_DATA)
foreach(entry IN LISTS _install_data)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 src)
  list(GET parts 1 dest)
  get_filename_component(dest_dir ${dest} DIRECTORY)
  get_filename_component(dest_name ${dest} NAME)
  install(FILES ${src} DESTINATION ${TOOLSET_INSTALL_DIR}/${dest_dir} RENAME ${dest_name})
endforeach()

# The programs find their modules beside their own file, so a launcher on the PATH is a link to it.
foreach(program Lumetra SvIDE)
  install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(RELATIVE_PATH target \"\${bindir}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TOOLSET_INSTALL_DIR}/${program}\")
    file(CREATE_LINK \"\${target}\" \"\${bindir}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/${program} -> \${target}\")")
endforeach()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/install/lumetra.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/install/lumetra-wio.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
