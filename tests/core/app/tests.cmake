trabbet_add_test(tst_app_root SOURCES tst_app_root.cpp)
