# The administration sections of the report rules and the messenger, over an in-memory profile.
trabbet_add_test(tst_report_settings_panel SCREENS SOURCES tst_report_settings_panel.cpp)
# The administration panel, its users tab and the ways into it, over backend doubles.
trabbet_add_test(tst_admin_panel_screen SCREENS SOURCES tst_admin_panel_screen.cpp)
# The super-administrator's hub and platform screens on the local backend with the demo data.
trabbet_add_test(tst_platform_screens SCREENS POSTGRES SOURCES tst_platform_screens.cpp)
