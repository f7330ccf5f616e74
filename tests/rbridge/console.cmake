# The R console bridge: detection and enabling rules, the send and control commands, the hotkey
# window, the controller in a frame; and the same against a real R in a real terminal.
kest_test(tst_rconsole_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rconsole_rules.cpp LIBS kest_rbridge_core LABEL unit)
kest_test(tst_rconsole_session SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rconsole_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingDesktop.h ${CMAKE_CURRENT_LIST_DIR}/FakeDocument.h LIBS kest_rbridge LABEL gui)
kest_test(tst_rconsole_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rconsole_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeHost.h LIBS kest_rbridge LABEL gui)
kest_test(tst_hotkeywindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hotkeywindow.cpp LIBS kest_rbridge LABEL gui)
kest_test(tst_rconsole_desktop SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rconsole_desktop.cpp LIBS kest_app LABEL desktop TIMEOUT 900)
add_dependencies(tst_rconsole_desktop kest_install_tree) # the console launcher in the build tree
kest_test_under_window_manager(tst_rconsole_desktop openbox)
# The tmux console kind against a real R in a real tmux, with no X display (offscreen).
if(UNIX)
  kest_test(tst_rconsole_tmux SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rconsole_tmux.cpp LIBS kest_app LABEL gui TIMEOUT 900)
  add_dependencies(tst_rconsole_tmux kest_install_tree)
endif()
