# The company profile as the settings panels read and save it.
trabbet_add_test(tst_company_settings_store SOURCES tst_company_settings_store.cpp)
