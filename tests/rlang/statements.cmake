# The statement finder against R's own parser, and kest-statements.
kest_test(tst_rstatements SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rstatements.cpp LIBS kest_rlang_core LABEL unit)
add_dependencies(tst_rstatements kest-statements)
