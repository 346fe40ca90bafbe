trabbet_add_test(tst_backend_places SOURCES tst_backend_places.cpp POSTGRES)
if(TARGET trabbet-server)
    add_dependencies(tst_backend_places trabbet-server)
endif()
