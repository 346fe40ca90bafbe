trabbet_add_test(tst_backend_accounts SOURCES tst_backend_accounts.cpp POSTGRES)
if(TARGET trabbet-server)
    add_dependencies(tst_backend_accounts trabbet-server)
endif()
