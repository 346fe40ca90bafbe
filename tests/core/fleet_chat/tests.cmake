# The fleet chat as its screens use it: who may post, what a post sends, what a bubble shows.
trabbet_add_test(tst_fleet_chat_controller SOURCES tst_fleet_chat_controller.cpp)
set_property(TEST tst_fleet_chat_controller APPEND PROPERTY ENVIRONMENT "TZ=Europe/Kyiv")
