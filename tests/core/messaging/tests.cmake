# Messenger links, the share sheet and the clipboard.
trabbet_add_test(tst_messenger_service SOURCES tst_messenger_service.cpp)
trabbet_add_test(tst_messenger_settings SOURCES tst_messenger_settings.cpp)
