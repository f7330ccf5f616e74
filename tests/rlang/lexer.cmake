# The R tokenizer, kest-lex and its golden files, and RLexer in a QScintilla editor.
kest_test(tst_rtokenizer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rtokenizer.cpp LIBS kest_rlang_core LABEL unit)
kest_test(tst_rgolden SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rgolden.cpp LIBS kest_rlang_core LABEL unit)
add_dependencies(tst_rgolden kest-lex)
kest_test(tst_rlexer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rlexer.cpp LIBS kest_rlang LABEL gui)
