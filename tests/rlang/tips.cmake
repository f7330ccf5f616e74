# Parameter tips: the call scan and text forms, the proposal on a view and in the main window,
# and the tips of a real R session through the R-side helper.
kest_test(tst_tips SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tips.cpp LIBS kest_rlang_core LABEL unit)
kest_test(tst_tips_proposal SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tips_proposal.cpp LIBS kest_app LABEL gui)
kest_test(tst_tips_server SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tips_server.cpp
  LIBS kest_editor Qt6::Network LABEL desktop TIMEOUT 240)
