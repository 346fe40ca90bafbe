trabbet_add_test(tst_app_root SOURCES tst_app_root.cpp)
trabbet_add_test(tst_desk_counts SOURCES tst_desk_counts.cpp)
trabbet_add_test(tst_password_settings_reads SOURCES tst_password_settings_reads.cpp)
trabbet_add_test(tst_session_routing SOURCES tst_session_routing.cpp)
trabbet_add_test(tst_session_restore SOURCES tst_session_restore.cpp POSTGRES)
trabbet_add_test(tst_session_handover SOURCES tst_session_handover.cpp)
trabbet_add_test(tst_app_shell SOURCES tst_app_shell.cpp)
trabbet_add_test(tst_parallel_roles SOURCES tst_parallel_roles.cpp)
trabbet_add_test(tst_logistics_switch SOURCES tst_logistics_switch.cpp)
trabbet_add_test(tst_logistics_switch_backend SOURCES tst_logistics_switch_backend.cpp POSTGRES)

# The built program started as a role window over a session kept in a keyring of the test's own.
trabbet_add_test(tst_role_window_program SOURCES tst_role_window_program.cpp POSTGRES PROGRAM)
trabbet_add_test(tst_app_catalog SOURCES tst_app_catalog.cpp)

# The built program and the root on a session bus with no keyring: sessions handed to the windows
# a window opens, and kept across a language change.
trabbet_add_test(tst_keyringless_session SOURCES tst_keyringless_session.cpp POSTGRES PROGRAM)
trabbet_add_test(tst_ui_script SOURCES tst_ui_script.cpp)

# The built program asked for its options and its version.
trabbet_add_test(tst_program_options SOURCES tst_program_options.cpp PROGRAM)
