# The fleet chat, its settings, the driver's help and the feedback form, as their users work them.
trabbet_add_test(tst_fleet_chat_screens SCREENS SOURCES tst_fleet_chat_screens.cpp)
trabbet_add_test(tst_help_screens SCREENS SOURCES tst_help_screens.cpp)
