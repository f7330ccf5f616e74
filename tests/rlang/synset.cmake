# Tests of the highlighter set, the file-type filter, the colour files and the colour dialog.
kest_test(tst_dmsyn_filetypes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dmsyn_filetypes.cpp LIBS kest_rlang_core LABEL unit)
kest_test(tst_dmsyn SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dmsyn.cpp LIBS kest_rlang LABEL gui)
kest_test(tst_syncolor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_syncolor.cpp LIBS kest_rlang LABEL gui)
