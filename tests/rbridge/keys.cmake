# Key-script engine, its player and the hotkey text form.
kest_test(tst_keyscript SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyscript.cpp LIBS kest_rbridge_core LABEL unit)
kest_test(tst_keyplayer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyplayer.cpp LIBS kest_rbridge LABEL gui)
kest_test(tst_hotkeytext SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hotkeytext.cpp LIBS kest_rbridge_core LABEL unit)
