# The tip table: the dBASE IV table class, the shipped table, the data module and its dialog.
kest_test(tst_dbf_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dbf_table.cpp LIBS kest_rlang_core LABEL unit)
kest_test(tst_dbf_shipped SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dbf_shipped.cpp LIBS kest_rlang_core LABEL unit)
kest_test(tst_dbf_module SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dbf_module.cpp LIBS kest_rlang LABEL gui)
kest_test(tst_dbf_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dbf_dialog.cpp LIBS kest_rlang LABEL gui)
