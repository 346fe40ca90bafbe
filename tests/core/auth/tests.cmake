trabbet_add_test(tst_roles SOURCES tst_roles.cpp)
trabbet_add_test(tst_auth_session SOURCES tst_auth_session.cpp)
