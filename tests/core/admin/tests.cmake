# The administration's rules and controllers over in-memory accounts and company profiles.
trabbet_add_test(tst_admin_panel_layout SOURCES tst_admin_panel_layout.cpp)
trabbet_add_test(tst_user_management SOURCES tst_user_management.cpp)
trabbet_add_test(tst_company_profile_form SOURCES tst_company_profile_form.cpp)
