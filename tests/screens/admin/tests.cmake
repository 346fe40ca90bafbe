# The administration sections of the report rules and the messenger, over an in-memory profile.
trabbet_add_test(tst_report_settings_panel SCREENS SOURCES tst_report_settings_panel.cpp)
