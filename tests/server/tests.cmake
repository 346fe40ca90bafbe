# The local backend (trabbet-server) end to end, over a throwaway PostgreSQL database.
trabbet_add_test(tst_server_tables SOURCES tst_server_tables.cpp POSTGRES)
trabbet_add_test(tst_server_access SOURCES tst_server_access.cpp POSTGRES)
trabbet_add_test(tst_server_tenancy SOURCES tst_server_tenancy.cpp POSTGRES)
trabbet_add_test(tst_server_sign_in SOURCES tst_server_sign_in.cpp POSTGRES)
trabbet_add_test(tst_server_password_reset SOURCES tst_server_password_reset.cpp POSTGRES)
trabbet_add_test(tst_server_roles SOURCES tst_server_roles.cpp POSTGRES)

# scripts/backend with a cluster of its own in a throwaway data folder.
add_test(NAME server_backend_script
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/backend_script_test.sh
            ${PROJECT_SOURCE_DIR} $<TARGET_FILE:trabbet-server>)
set_tests_properties(server_backend_script PROPERTIES TIMEOUT 120)

# Under load and faults, and as standard client libraries speak to it.
trabbet_add_test(tst_server_load SOURCES tst_server_load.cpp POSTGRES)
trabbet_add_test(tst_server_clients SOURCES tst_server_clients.cpp POSTGRES)
# What keeps one client from taking the server from the others.
trabbet_add_test(tst_server_limits SOURCES tst_server_limits.cpp POSTGRES)
# Through a crash and restarts of a cluster of its own (scripts/backend in a throwaway folder).
trabbet_add_test(tst_server_recovery SOURCES tst_server_recovery.cpp)
add_dependencies(tst_server_recovery trabbet-server)
# Several event loops: clients served side by side, one connection cap and one purge for all.
trabbet_add_test(tst_server_workers SOURCES tst_server_workers.cpp POSTGRES)

# These time what runs side by side (requests beside a slow one, four loops at once, inserts
# through a crash), so each takes the cores it keeps busy, and they take turns: ctest -j on a
# small machine then runs them beside fewer tests instead of starving them.
set_tests_properties(tst_server_load PROPERTIES PROCESSORS 3 RESOURCE_LOCK server_timing)
set_tests_properties(tst_server_workers PROPERTIES PROCESSORS 5 RESOURCE_LOCK server_timing)
set_tests_properties(tst_server_recovery PROPERTIES PROCESSORS 2 RESOURCE_LOCK server_timing)

# The server's own parsers and builders, without a server: HTTP requests, multipart forms, the
# query grammar, the SQL builder and the token signer.
trabbet_add_test(tst_server_http_parser SOURCES tst_server_http_parser.cpp LIBS trabbet_server_core)
trabbet_add_test(tst_server_multipart_form SOURCES tst_server_multipart_form.cpp LIBS trabbet_server_core)
trabbet_add_test(tst_server_query_grammar SOURCES tst_server_query_grammar.cpp LIBS trabbet_server_core)
trabbet_add_test(tst_server_sql_statement SOURCES tst_server_sql_statement.cpp LIBS trabbet_server_core)
trabbet_add_test(tst_server_jwt_signer SOURCES tst_server_jwt_signer.cpp LIBS trabbet_server_core)
